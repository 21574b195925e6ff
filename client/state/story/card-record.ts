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
  // The log builds its cards with the id first, so the record is written as it stands; only a
  // card built in another order is rebuilt (once more per write of every line otherwise).
  const json = JSON.stringify(card);
  if (json.startsWith('{"id":')) return CARD_ENTRY_PREFIX + json;
  const { id, ...rest } = card;
  return CARD_ENTRY_PREFIX + JSON.stringify({ id, ...rest });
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
