// The store's readers the dialogs use, with the one the store does not offer.
import type { PlayersState } from '../../state/index.ts';

export { clear, getCurrent, getMfaSetupUri, getOpenPage, getRiddle, getSmoke, getEncounter, realmOf, setOpenPage } from '../../state/index.ts';
export type { ClientState, DialogRecord } from '../../state/index.ts';

export function getPlayersOnce(players: PlayersState): string[] {
  const seen = new Set<string>();
  const names: string[] = [];
  for (const { name } of players) {
    if (name === '' || seen.has(name)) continue;
    seen.add(name);
    names.push(name);
  }
  return names;
}

/** A question's text: a list of lines is shown as those lines joined with one blank. */
export function questionText(data: unknown): string {
  if (Array.isArray(data)) return data.map((line) => String(line ?? '')).join(' ');
  return data === undefined || data === null ? '' : String(data);
}

/** The scoreboard's data as sent: its records and where the page starts. */
export function scoreboardData(data: unknown): { records: string[]; start: number } {
  const record = (data && typeof data === 'object' ? data : {}) as { records?: unknown; start?: unknown };
  const records = Array.isArray(record.records) ? record.records.map((r) => String(r ?? '')) : [];
  const start = typeof record.start === 'number' && Number.isFinite(record.start) ? record.start : 0;
  return { records, start };
}

export const NO_ENTRY = 'No entry.';

export function listLines(data: unknown): string[] {
  return Array.isArray(data) ? data.map((line) => String(line ?? '')) : data === undefined || data === null ? [] : [String(data)];
}
