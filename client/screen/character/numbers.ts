// How the character's values are written. The realm sends them as text, so every reader here
// turns text into a number once and decides what a blank or a word means.

/** The value as a number; anything that is not a finite number counts as 0. */
export function toNumber(value: unknown): number {
  if (typeof value === 'number') return Number.isFinite(value) ? value : 0;
  if (typeof value !== 'string' || value.trim() === '') return 0;
  const n = Number(value);
  return Number.isFinite(n) ? n : 0;
}

/** Whether a value was sent at all: a blank text is as good as none. */
export function isKnown(value: unknown): boolean {
  if (value === undefined || value === null) return false;
  return typeof value !== 'string' || value.trim() !== '';
}

/** The value with the reader's own digit grouping. */
export function localeNumber(value: unknown): string {
  return toNumber(value).toLocaleString();
}

function oneDecimal(n: number): string {
  return (Math.round(n * 10) / 10).toFixed(1);
}

/** Short form for tight rows: 1.2K, 57K, 2.5M, 1.0B. */
export function compactNumber(value: unknown): string {
  const n = toNumber(value);
  const size = Math.abs(n);
  if (size >= 1e9) return `${oneDecimal(n / 1e9)}B`;
  if (size >= 1e6) return `${oneDecimal(n / 1e6)}M`;
  if (size >= 1e4) return `${Math.round(n / 1000)}K`;
  if (size >= 1000) return `${oneDecimal(n / 1000)}K`;
  const whole = Math.round(n);
  return String(Object.is(whole, -0) ? 0 : whole);
}

/** Poison and sin keep their decimals; a word the realm sends instead is shown as it is. */
export function fixedDecimals(value: unknown, decimals: number): string {
  if (!isKnown(value)) return '-';
  const text = typeof value === 'string' ? value.trim() : String(value);
  const n = Number(text);
  return Number.isFinite(n) ? n.toFixed(decimals) : text;
}

/** A relic counts as carried on "Yes", "1" or 1 (the older styles also on true). */
export function isCarried(value: unknown, acceptTrue = false): boolean {
  if (value === 'Yes' || value === '1' || value === 1) return true;
  return acceptTrue && value === true;
}

/** How full a bar is, 0..1; nothing when the maximum is not above 0. */
export function barFraction(value: unknown, maximum: unknown): number {
  const max = toNumber(maximum);
  if (!(max > 0)) return 0;
  const f = toNumber(value) / max;
  return f < 0 ? 0 : f > 1 ? 1 : f;
}

export type LegacyBarColour = 'red' | 'orange' | 'damaged' | 'green';

/** The legacy bar's colour by percentage; an empty maximum is an empty (red) bar, not a full one. */
export function legacyBarColour(value: unknown, maximum: unknown): LegacyBarColour {
  const max = toNumber(maximum);
  const percent = max > 0 ? (toNumber(value) * 100) / max : 0;
  if (percent <= 40) return 'red';
  if (percent <= 70) return 'orange';
  if (percent <= 99) return 'damaged';
  return 'green';
}

const unit = (x: number) => (x < 0 ? 0 : x > 1 ? 1 : x);

/** The java bar's colour: red through yellow to green as it fills. */
export function javaBarColour(f: number): string {
  if (f === 1) return 'rgb(0,255,0)';
  if (f < 0.2) return 'rgb(255,0,0)';
  if (f > 0.7) return `rgb(${Math.round(255 * unit(Math.cos(Math.PI * (f - 0.7))))},255,0)`;
  return `rgb(255,${Math.round(255 * unit(Math.sin(Math.PI * (f - 0.2))))},0)`;
}

export const ISLE_PLACES: ReadonlySet<string> = new Set([
  'Avallone',
  'The Western Shore',
  'The Bay of Avallone',
  'The Woods of Eressea',
  'The Tower of Avallone',
  'The Shores of Tol Eressea',
  'Tavrobel',
  'Kortirion',
  "Tevildo's Castle",
]);

export interface QuestText {
  text: string;
  tooltip: string;
  done: boolean;
}

export function questText(questLine: unknown): QuestText {
  if (questLine === undefined || questLine === null) {
    return { text: '-', tooltip: 'Quest: none (take one at a post)', done: false };
  }
  const line = String(questLine).trim();
  if (line === '' || line.toLowerCase() === 'none') {
    return { text: '-', tooltip: 'Quest: none (take one at a Quest Center; /quests shows it)', done: false };
  }
  // Two hunts in one line are separated by ";": one of them done does not finish the quest.
  const done = /\bdone\b/i.test(line) && !line.includes(';');
  return { text: line, tooltip: `Quest: ${line} (/quests for more)`, done };
}

export const RELICS = ['cloak', 'blessing', 'crown', 'palantir', 'ring', 'virgin'] as const;
export type Relic = (typeof RELICS)[number];

export const relicTitle = (relic: string) => relic.charAt(0).toUpperCase() + relic.slice(1);
