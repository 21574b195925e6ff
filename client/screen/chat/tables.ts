import { describePlayer, type PlayerRecord } from '../../state/index.ts';

export const REACTIONS: ReadonlyArray<{ code: string; emoji: string; label: string }> = [
  { code: 'sword', emoji: '⚔️', label: 'To arms' },
  { code: 'dragon', emoji: '🐉', label: 'Dragon' },
  { code: 'laugh', emoji: '😂', label: 'Laugh' },
  { code: 'heart', emoji: '❤️', label: 'Love' },
  { code: 'up', emoji: '👍', label: 'Agree' },
  { code: 'fire', emoji: '🔥', label: 'Fire' },
];

export const CLIENT_KINDS: Readonly<Record<string, { icon: string; label: string }>> = Object.freeze({
  web: { icon: '🌐', label: 'Web Client' },
  ios: { icon: '📱', label: 'iPhone / iPad app' },
  mac: { icon: '💻', label: 'Mac app' },
  desktop: { icon: '🖥️', label: 'Desktop app' },
  java: { icon: '☕', label: 'Java client' },
  electron: { icon: '⚛️', label: 'Electron desktop app' },
});

export function clientKind(client: unknown): { icon: string; label: string } | undefined {
  return typeof client === 'string' && Object.prototype.hasOwnProperty.call(CLIENT_KINDS, client) ? CLIENT_KINDS[client] : undefined;
}

const CLASS_GLYPHS: Readonly<Record<string, string>> = Object.freeze({
  M: 'ra-frostfire',
  F: 'ra-crossed-swords',
  E: 'ra-arrow-cluster',
  G: 'ra-flat-hammer',
  D: 'ra-axe',
  H: 'ra-daggers',
  X: 'ra-doubled',
  N: 'ra-pine-tree',
  I: 'ra-sun',
});

export const classGlyph = (info: string) => (Object.prototype.hasOwnProperty.call(CLASS_GLYPHS, info.charAt(0)) ? CLASS_GLYPHS[info.charAt(0)] : 'ra-player');

export const IRC_CHANNEL = 7;
export const IRC_NETWORK = 'Northfire';
export const IRC_PREFIX = `[${IRC_NETWORK}] `;

/** The channel the character is on: from the last players entry with its name. */
export function ownChannel(players: readonly PlayerRecord[], name: unknown): number | null {
  if (typeof name !== 'string' || name === '') return null;
  for (let i = players.length - 1; i >= 0; i--) if (players[i].name === name) return describePlayer(players[i].info).channel;
  return null;
}

/**
 * One row per name: a name listed twice stands where it first appeared and shows what it was
 * last sent with. `lastOrder` orders rows by each name's last entry instead.
 */
export function playerRows(players: readonly PlayerRecord[], lastOrder = false): PlayerRecord[] {
  const last = new Map<string, PlayerRecord>();
  for (const p of players) {
    if (lastOrder) last.delete(p.name);
    last.set(p.name, p);
  }
  return [...last.values()];
}

/** Every current name, lower case, joined: an unchanged list compares equal as a string. */
export const joinNames = (players: readonly PlayerRecord[]) => [...new Set(players.map((p) => p.name.toLowerCase()))].join('\n');
export const namesOf = (joined: string): ReadonlySet<string> => new Set(joined === '' ? [] : joined.split('\n'));

export function channelBadge(channel: number | null | undefined, own: number | null): { text: string; title: string; own: boolean } | null {
  if (channel === undefined || channel === null || !Number.isFinite(channel)) return null;
  let title = own !== null && own !== channel ? `Channel ${channel} (you are on ${own})` : `Channel ${channel}`;
  if (channel === IRC_CHANNEL) title += `: ${IRC_NETWORK}, shared with #Talvane on ${IRC_NETWORK} IRC`;
  return { text: channel === IRC_CHANNEL ? IRC_NETWORK : `ch ${channel}`, title, own: own === channel };
}

/** Raises the duel request: the duel dialog of the late layer listens for it. */
export function requestDuel(name: string): void {
  window.dispatchEvent(new CustomEvent('talvane-duel', { detail: name }));
}

/** Asks the late layer for the report dialog; the menu lives on the screen, the dialog does not. */
export function requestReport(name: string): void {
  window.dispatchEvent(new CustomEvent('talvane-report', { detail: name }));
}
