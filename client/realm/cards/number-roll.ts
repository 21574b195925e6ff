// The count-up of a good chip's number: which chips roll, for how long, and what they show.

/** An optional "+", a whole number (plain digits, or groups of three with commas), a blank, more text. */
const ROLLING = /^(\+?)(\d{1,3}(?:,\d{3})+|\d+)(\s+[\s\S]*)$/;

export interface RollingChip {
  sign: string;
  value: number;
  /** The number as the chip writes it. */
  digits: string;
  rest: string;
}

/** The number a good chip counts up to, or null when the chip does not roll. */
export function rollingChip(text: unknown): RollingChip | null {
  if (typeof text !== 'string') return null;
  const match = ROLLING.exec(text);
  if (!match) return null;
  const value = Number(match[2].replace(/,/g, ''));
  if (!Number.isFinite(value) || value < 2) return null;
  return { sign: match[1], value, digits: match[2], rest: match[3] };
}

export function rollDurationMs(value: number): number {
  return Math.round(600 + Math.min(300, 60 * Math.log10(Math.max(1, value))));
}

export const easeOutCubic = (t: number) => 1 - (1 - t) ** 3;

/** Digits with commas between groups of three. */
export function withCommas(value: number): string {
  // Grouped by the number formatter: plain String() writes large numbers with an exponent.
  return GROUPED.format(Math.max(0, Math.floor(Number.isFinite(value) ? value : 0)));
}

const GROUPED = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0, useGrouping: true });

/**
 * The chip's text at `elapsed` ms of its roll. The last frame is the chip's own text: a number
 * past what the page counts exactly must not end on a neighbour of itself.
 */
export function rollText(chip: RollingChip, elapsed: number): string {
  const duration = rollDurationMs(chip.value);
  if (elapsed >= duration) return chip.sign + chip.digits + chip.rest;
  const t = Math.max(0, elapsed) / duration;
  return chip.sign + withCommas(chip.value * easeOutCubic(t)) + chip.rest;
}

/** The chips that have rolled in this page: a redraw or a new mount never rolls them again. */
const rolled = new Set<string>();

export function rollKey(cardId: unknown, position: number, text: string): string {
  return `${String(cardId)}\u0000${position}\u0000${text}`;
}

export function hasRolled(key: string): boolean {
  return rolled.has(key);
}

export function markRolled(key: string): void {
  rolled.add(key);
}
