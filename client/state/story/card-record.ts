// A story card as it lives in the story: one entry, U+0001, "CARD" and the record as JSON with
// its id first, so the entry of a card can be found again by its beginning alone.

export type ChipTone = 'good' | 'bad' | 'info';

export interface Chip {
  readonly tone: ChipTone;
  readonly text: string;
}

export interface StoryCard {
  readonly id: number;
  readonly kind: string;
  readonly emblem: string;
  readonly title: string;
  readonly sub: string;
  readonly lines: readonly string[];
  readonly chips: readonly Chip[];
  readonly extra: string;
  readonly done: boolean;
  readonly level?: number;
  readonly percent?: number;
  readonly share?: boolean;
  readonly shared?: boolean;
}

export const CARD_ENTRY_PREFIX = '\u0001CARD';

/** The beginning by which the entry of card `id` is found. */
export function cardEntryHead(id: number): string {
  return `${CARD_ENTRY_PREFIX}{"id":${id},`;
}

export function isCardEntry(entry: string): boolean {
  return entry.startsWith(CARD_ENTRY_PREFIX);
}

/** The story entry of a card; `id` is written first whatever order the record was built in. */
export function cardEntry(card: StoryCard): string {
  return writeCardEntry(card).entry;
}

/**
 * A card's entry, and where the list of its lines ends in it (the index of its "]"), or -1;
 * for a card written field by field also its two parts, before that "]" and from it on.
 */
export interface WrittenEntry {
  readonly entry: string;
  readonly linesEnd: number;
  readonly head?: string;
  readonly tail?: string;
}

/**
 * A card the story log made: every field there, in the order the entry is written, the absent
 * ones undefined (JSON leaves them out). Its fields need no check of their order before they
 * are written out one by one, and one shape for every card keeps the log on its fast paths.
 */
export class MadeCard implements StoryCard {
  constructor(
    readonly id: number,
    readonly kind: string,
    readonly emblem: string,
    readonly title: string,
    readonly sub: string,
    readonly lines: readonly string[],
    readonly chips: readonly Chip[],
    readonly extra: string,
    readonly done: boolean,
    readonly level?: number,
    readonly percent?: number,
    readonly share?: boolean,
    readonly shared?: boolean,
  ) {}
}

/**
 * The story entry of a card, written out as JSON.stringify writes the record. A card of the
 * fields below, in this order, is written field by field: the engine's general writer cost
 * more than the rest of a card line's way into the story. Any other record goes to the
 * general writer, with its id moved to the front.
 */
export function writeCardEntry(card: StoryCard): WrittenEntry {
  const written = card instanceof MadeCard || isPlainCard(card) ? writePlainCard(card) : null;
  if (written !== null) return written;
  let json = JSON.stringify(card);
  if (!json.startsWith('{"id":')) {
    const { id, ...rest } = card;
    json = JSON.stringify({ id, ...rest });
  }
  return { entry: CARD_ENTRY_PREFIX + json, linesEnd: -1 };
}

// The record's own fields in the order the log builds them; the first nine are always there.
const CARD_FIELDS = ['id', 'kind', 'emblem', 'title', 'sub', 'lines', 'chips', 'extra', 'done', 'level', 'percent', 'share', 'shared'];
const REQUIRED_FIELDS = 9;

/** Whether the record's own fields are the card's, in their order (the others may be missing). */
function isPlainCard(card: object): boolean {
  if (Object.getPrototypeOf(card) !== Object.prototype) return false;
  let k = 0;
  for (const key in card) {
    while (k < CARD_FIELDS.length && CARD_FIELDS[k] !== key) {
      if (k < REQUIRED_FIELDS) return false;
      k++;
    }
    if (k === CARD_FIELDS.length) return false;
    k++;
  }
  return k >= REQUIRED_FIELDS;
}

// Control characters, quotation marks, backslashes and surrogates (paired or not): a text
// holding any is left to the engine, which escapes exactly what JSON asks.
const ESCAPED = /[\u0000-\u001f"\\\ud800-\udfff]/;

/** A string as JSON.stringify writes it. */
export function jsonString(text: string): string {
  if (text.length === 0) return '""';
  return ESCAPED.test(text) ? JSON.stringify(text) : '"' + text + '"';
}

/** A chip's tone as JSON: one of three words nearly always, written without a look at it. */
const jsonTone = (tone: string): string =>
  tone === 'good' ? '"good"' : tone === 'bad' ? '"bad"' : tone === 'info' ? '"info"' : jsonString(tone);

const jsonNumber = (value: number) => (Number.isFinite(value) ? String(value) : 'null');

function isChip(chip: unknown): chip is Chip {
  if (typeof chip !== 'object' || chip === null || Object.getPrototypeOf(chip) !== Object.prototype) return false;
  let k = 0;
  for (const key in chip) {
    if (key !== (k === 0 ? 'tone' : k === 1 ? 'text' : '')) return false;
    k++;
  }
  return k === 2 && typeof (chip as Chip).tone === 'string' && typeof (chip as Chip).text === 'string';
}

/** The card written field by field, or null when a field holds something this writer leaves alone. */
function writePlainCard(card: StoryCard): WrittenEntry | null {
  const { id, lines } = card;
  if (typeof id !== 'number' || !Array.isArray(lines)) return null;
  if (typeof card.kind !== 'string' || typeof card.emblem !== 'string' || typeof card.title !== 'string') return null;
  if (typeof card.sub !== 'string') return null;
  let head = `${CARD_ENTRY_PREFIX}{"id":${jsonNumber(id)},"kind":${jsonString(card.kind)},"emblem":${jsonString(card.emblem)},"title":${jsonString(card.title)},"sub":${jsonString(card.sub)},"lines":[`;
  for (let i = 0; i < lines.length; i++) {
    const line = lines[i];
    if (typeof line !== 'string') return null;
    head += i === 0 ? jsonString(line) : `,${jsonString(line)}`;
  }
  const tail = plainCardTail(card);
  return tail === null ? null : { entry: head + tail, linesEnd: head.length, head, tail };
}

/**
 * The end of a card's entry from the "]" that closes its lines on, for a record whose fields
 * come in the order a card's do (see `writeCardEntry`); null for any other.
 */
export function writeCardTail(card: StoryCard): string | null {
  return card instanceof MadeCard || isPlainCard(card) ? plainCardTail(card) : null;
}

function plainCardTail(card: StoryCard): string | null {
  const { chips } = card;
  if (!Array.isArray(chips) || typeof card.extra !== 'string' || typeof card.done !== 'boolean') return null;
  let tail = '],"chips":[';
  for (let i = 0; i < chips.length; i++) {
    const chip = chips[i];
    if (!isChip(chip)) return null;
    tail += `${i === 0 ? '' : ','}{"tone":${jsonTone(chip.tone)},"text":${jsonString(chip.text)}}`;
  }
  tail += `],"extra":${jsonString(card.extra)},"done":${card.done ? 'true' : 'false'}`;
  const { level, percent, share, shared } = card;
  // JSON leaves out a field whose value is undefined; any other kind of value is the engine's.
  if (level !== undefined) {
    if (typeof level !== 'number') return null;
    tail += `,"level":${jsonNumber(level)}`;
  }
  if (percent !== undefined) {
    if (typeof percent !== 'number') return null;
    tail += `,"percent":${jsonNumber(percent)}`;
  }
  if (share !== undefined) {
    if (typeof share !== 'boolean') return null;
    tail += `,"share":${share ? 'true' : 'false'}`;
  }
  if (shared !== undefined) {
    if (typeof shared !== 'boolean') return null;
    tail += `,"shared":${shared ? 'true' : 'false'}`;
  }
  return tail + '}';
}

const TONES: ReadonlySet<string> = new Set(['good', 'bad', 'info']);

function isStringList(value: unknown): value is string[] {
  return Array.isArray(value) && value.every((item) => typeof item === 'string');
}

function isChipList(value: unknown): value is Chip[] {
  return (
    Array.isArray(value) &&
    value.every(
      (chip) =>
        typeof chip === 'object' && chip !== null && TONES.has((chip as Chip).tone) && typeof (chip as Chip).text === 'string',
    )
  );
}

/**
 * The card of a story entry, or null when the entry is not a card or its record is damaged.
 * Screens draw what this returns, so a record missing a field or holding the wrong kind of
 * value counts as damaged rather than reaching them half-formed.
 */
export function readCardEntry(entry: string): StoryCard | null {
  if (!entry.startsWith(CARD_ENTRY_PREFIX)) return null;
  let record: unknown;
  try {
    record = JSON.parse(entry.slice(CARD_ENTRY_PREFIX.length));
  } catch {
    return null;
  }
  if (typeof record !== 'object' || record === null || Array.isArray(record)) return null;
  const r = record as Record<string, unknown>;
  if (typeof r.id !== 'number' || typeof r.kind !== 'string' || typeof r.emblem !== 'string') return null;
  if (typeof r.title !== 'string' || typeof r.sub !== 'string' || typeof r.extra !== 'string') return null;
  if (typeof r.done !== 'boolean' || !isStringList(r.lines) || !isChipList(r.chips)) return null;
  for (const key of ['level', 'percent'] as const) if (r[key] !== undefined && typeof r[key] !== 'number') return null;
  for (const key of ['share', 'shared'] as const) if (r[key] !== undefined && typeof r[key] !== 'boolean') return null;
  return r as unknown as StoryCard;
}
