// The ledger of deeds as pure functions of its cards, and the title commands.
import type { DeedCard } from '../../state/index.ts';

/**
 * The most stars a deed draws. The realm's numbers are not checked on the way in (any digits up
 * to 2^53): a tier count drawn as that many characters would hang the page, so a deed with more
 * tiers than this shows its numbers instead.
 */
export const MAX_STARS = 10;

const whole = (n: unknown) => (typeof n === 'number' && Number.isFinite(n) && n > 0 ? Math.floor(n) : 0);

/** Tier and tiers as drawable counts: tiers at least 0, tier within 0..tiers. */
export function deedTiers(card: Pick<DeedCard, 'tier' | 'maxTier'>): { tier: number; maxTier: number } {
  const maxTier = whole(card.maxTier);
  return { tier: Math.min(whole(card.tier), maxTier), maxTier };
}

export function deedComplete(card: DeedCard): boolean {
  return card.tier >= card.maxTier || card.next === 0;
}

export function deedPercent(card: DeedCard): number {
  if (deedComplete(card)) return 100;
  return Math.max(0, Math.min(100, (card.progress / Math.max(1, card.next)) * 100));
}

const grouped = new Intl.NumberFormat();

export function deedProgressText(card: DeedCard): string {
  if (deedComplete(card)) return `Complete (tier ${card.tier})`;
  return `${grouped.format(card.progress)} / ${grouped.format(card.next)} for tier ${card.tier + 1}`;
}

/** Earned and unearned tiers as "*" and "-", or the numbers when there are too many to draw. */
export function deedStars(card: Pick<DeedCard, 'tier' | 'maxTier'>): string {
  const { tier, maxTier } = deedTiers(card);
  if (maxTier > MAX_STARS) return `*${tier}/${maxTier}`;
  return '*'.repeat(tier) + '-'.repeat(maxTier - tier);
}

export function deedBar(card: DeedCard): string {
  const n = Math.round((deedPercent(card) / 100) * 10);
  return `[${'#'.repeat(n)}${'.'.repeat(10 - n)}]`;
}

export interface DeedTotals {
  earned: number;
  count: number;
  tiers: number;
  maxTiers: number;
  complete: number;
}

export function deedTotals(cards: readonly DeedCard[]): DeedTotals {
  const totals: DeedTotals = { earned: 0, count: cards.length, tiers: 0, maxTiers: 0, complete: 0 };
  for (const card of cards) {
    if (card.tier > 0) totals.earned++;
    totals.tiers += card.tier;
    totals.maxTiers += card.maxTier;
    if (deedComplete(card)) totals.complete++;
  }
  return totals;
}

const NAME_WIDTH = 26;

/** A deed's line in the terminal list, `n` being its 1-based position. */
export function deedLine(card: DeedCard, n: number, wearing: string): string {
  const name = card.name.length > NAME_WIDTH ? `${card.name.slice(0, NAME_WIDTH - 3)}...` : card.name.padEnd(NAME_WIDTH);
  let line = `${String(n).padStart(2)}. ${name} ${deedStars(card).padEnd(5)} ${deedBar(card)} ${deedProgressText(card)}`;
  if (wearing !== '' && card.name === wearing) line += '  (wearing)';
  return line;
}

export type DeedCommand =
  | { kind: 'none' | 'close' | 'help' | 'refresh' | 'takeOff' }
  | { kind: 'wear'; n: number; digits: string }
  | { kind: 'unknown'; text: string };

const CLOSE = new Set(['q', 'x', 'quit', 'exit', 'close']);
const HELP = new Set(['?', 'h', 'help']);
const REFRESH = new Set(['r', 'refresh', 'reload']);
const TAKE_OFF = /^(?:(?:t|title|wear)\s+(?:none|off|0|-)|none|off|untitle)$/;
const WEAR = /^(?:(?:t|title|wear)\s+)?(\d+)$/;

export function parseDeedCommand(input: string): DeedCommand {
  const line = input.trim().toLowerCase();
  if (line === '') return { kind: 'none' };
  if (CLOSE.has(line)) return { kind: 'close' };
  if (HELP.has(line)) return { kind: 'help' };
  if (REFRESH.has(line)) return { kind: 'refresh' };
  if (TAKE_OFF.test(line)) return { kind: 'takeOff' };
  const wear = WEAR.exec(line);
  if (wear) {
    const digits = wear[1].replace(/^0+(?=\d)/, '');
    return { kind: 'wear', n: Number(digits), digits };
  }
  return { kind: 'unknown', text: input.trim() };
}

export const DEEDS_COMMAND = '/deedcards';
/** Long enough for the realm to have taken the title before the ledger is read again. */
export const REREAD_AFTER_TITLE_MS = 400;
export const LEDGER_TIMEOUT_MS = 8000;

export function requestDeeds(sendChat: (text: string) => void): void {
  sendChat(DEEDS_COMMAND);
}

/**
 * Wears deed `num` as the title, or takes the title off when there is none, then reads the
 * ledger again so the window shows the change. Returns the cancel of the re-reading.
 */
export function wearTitle(
  sendChat: (text: string) => void,
  num?: number,
  timers: { setTimeout: (fn: () => void, ms: number) => unknown; clearTimeout: (h: unknown) => void } = {
    setTimeout: (fn, ms) => setTimeout(fn, ms),
    clearTimeout: (h) => clearTimeout(h as ReturnType<typeof setTimeout>),
  },
): () => void {
  sendChat(num === undefined ? '/title none' : `/title ${num}`);
  const handle = timers.setTimeout(() => requestDeeds(sendChat), REREAD_AFTER_TITLE_MS);
  return () => timers.clearTimeout(handle);
}
