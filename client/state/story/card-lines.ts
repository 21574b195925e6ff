// The realm's card, card-table and forge lines, read into records. Pure: the story log decides
// what they do.
import type { Chip, ChipTone } from './card-record.ts';

export type CardLine =
  | { kind: 'begin'; cardKind: string; emblem: string; title: string }
  | { kind: 'end'; chips: Chip[]; level?: number; percent?: number; share: boolean }
  | {
      kind: 'one';
      cardKind: string;
      emblem: string;
      title: string;
      sub: string;
      chips: Chip[];
      extra: string;
      share: boolean;
    }
  | { kind: 'table'; table: TableState }
  | { kind: 'tableEnd' }
  | { kind: 'forge'; pieces: ForgePiece[] };

export interface PlayingCard {
  readonly rank: number;
  readonly suit: 's' | 'h' | 'd' | 'c' | '?';
}

export type TablePhase = 'wager' | 'play' | 'done';

/** The card table as the line gives it; the story log adds the table's `talk`. */
export interface TableState {
  readonly you: PlayingCard[];
  readonly him: PlayingCard[];
  readonly yourTotal: number;
  readonly hisTotal?: number;
  readonly wager: number;
  readonly purse: number;
  readonly phase: TablePhase;
  readonly result: string;
  readonly back: number;
  readonly staff: boolean;
}

export interface ForgePiece {
  readonly piece: string;
  readonly now: number;
  readonly after: number;
}

const toneOf = (letter: number): ChipTone => (letter === 103 /* g */ ? 'good' : letter === 98 /* b */ ? 'bad' : 'info');

/** Chips separated by "~": a tone letter and the text; pieces shorter than two characters are dropped. */
export function parseChips(field: string | undefined): Chip[] {
  if (!field) return [];
  const chips: Chip[] = [];
  let at = 0;
  while (at <= field.length) {
    const tilde = field.indexOf('~', at);
    const end = tilde < 0 ? field.length : tilde;
    if (end - at >= 2) chips.push({ tone: toneOf(field.charCodeAt(at)), text: field.slice(at + 1, end) });
    at = end + 1;
  }
  return chips;
}

const NUMBER = /^[+-]?(?:\d+\.?\d*|\.\d+)$/;

function numberOrNull(field: string | undefined): number | null {
  if (field === undefined) return null;
  // Plain digits, the realm's usual number, need neither the trim nor the pattern.
  if (field.length > 0 && field.length <= 15 && allDigits(field)) return Number(field);
  const text = field.trim();
  if (text === '' || text.length > 40 || !NUMBER.test(text)) return null;
  const value = Number(text);
  return Number.isFinite(value) ? value : null;
}

function allDigits(text: string): boolean {
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c < 48 || c > 57) return false;
  }
  return true;
}

const numberOr = (field: string | undefined, fallback: number) => numberOrNull(field) ?? fallback;

export function parsePlayingCards(field: string): PlayingCard[] {
  const cards: PlayingCard[] = [];
  let at = 0;
  while (at <= field.length) {
    const dot = field.indexOf('.', at);
    const end = dot < 0 ? field.length : dot;
    const card = playingCard(field, at, end);
    if (card !== null) cards.push(card);
    at = end + 1;
  }
  return cards;
}

/** The card written from `from` to `to`: a rank of one or two digits and a suit letter, or "?". */
function playingCard(field: string, from: number, to: number): PlayingCard | null {
  const length = to - from;
  if (length === 1 && field.charCodeAt(from) === 63 /* ? */) return { rank: 0, suit: '?' };
  if (length !== 2 && length !== 3) return null;
  const suit = field[to - 1];
  if (suit !== 's' && suit !== 'h' && suit !== 'd' && suit !== 'c') return null;
  let rank = 0;
  for (let i = from; i < to - 1; i++) {
    const digit = field.charCodeAt(i) - 48;
    if (digit < 0 || digit > 9) return null;
    rank = rank * 10 + digit;
  }
  return rank >= 1 && rank <= 13 ? { rank, suit } : null;
}

const RANK_NAMES = ['?', 'A', '2', '3', '4', '5', '6', '7', '8', '9', '10', 'J', 'Q', 'K'];

export function rankName(rank: number): string {
  return RANK_NAMES[rank] ?? '?';
}

export type ResultTone = 'good' | 'bad' | 'neutral';

const TABLE_RESULTS: Readonly<Record<string, { text: string; tone: ResultTone }>> = {
  blackjack: { text: 'Blackjack!', tone: 'good' },
  win: { text: 'You win the hand', tone: 'good' },
  'dealer-bust': { text: 'The gambler busts: you win', tone: 'good' },
  push: { text: 'A push: stake returned', tone: 'neutral' },
  bust: { text: 'Bust: over twenty-one', tone: 'bad' },
  'dealer-blackjack': { text: 'The gambler has blackjack', tone: 'bad' },
  lose: { text: "The gambler's hand wins", tone: 'bad' },
};

/** The text and tone of a table result code, or null for a code without one. */
export function tableResult(result: string): { text: string; tone: ResultTone } | null {
  return Object.prototype.hasOwnProperty.call(TABLE_RESULTS, result) ? TABLE_RESULTS[result] : null;
}

function parseTable(f: string[]): TableState {
  const phase = f[7] === 'wager' || f[7] === 'done' ? f[7] : 'play';
  const his = f[4] === '?' || f[4] === '' ? null : numberOrNull(f[4]);
  const you = parsePlayingCards(f[1]);
  const him = parsePlayingCards(f[2]);
  const yourTotal = numberOr(f[3], 0);
  const wager = numberOr(f[5], 0);
  const purse = numberOr(f[6], 0);
  const result = f[8];
  const back = numberOr(f[9], 0);
  const staff = f[10] === '1';
  // Two plain records rather than one with a spread in its middle, which the engine builds slowly.
  if (his === null) return { you, him, yourTotal, wager, purse, phase, result, back, staff };
  return { you, him, yourTotal, hisTotal: his, wager, purse, phase, result, back, staff };
}

function parseForge(pieces: string[]): ForgePiece[] {
  const out: ForgePiece[] = [];
  for (const piece of pieces) {
    const parts = piece.split('~');
    if (parts.length !== 3 || parts[0] === '') continue;
    out.push({ piece: parts[0], now: numberOr(parts[1], 0), after: numberOr(parts[2], 0) });
  }
  return out;
}

/** The field of `text` that starts at `from` and runs to the next bar (or the end). */
function fieldAt(text: string, from: number): string {
  const bar = text.indexOf('|', from);
  return bar < 0 ? text.slice(from) : text.slice(from, bar);
}

/** Where the field after the one starting at `from` starts, or -1 when that was the last. */
function nextField(text: string, from: number): number {
  const bar = text.indexOf('|', from);
  return bar < 0 ? -1 : bar + 1;
}

// The heads the line's first bar may close, by where that bar stands.
const BEGIN_HEAD = 'TALVANE_CARD';
const END_HEAD = 'TALVANE_CARD_END';

/** The card-family line, or null when the line is none (including one with too few fields). */
export function parseCardLine(line: string): CardLine | null {
  if (!line.startsWith('TALVANE_')) return null;
  const text = line.trimEnd();
  const bar = text.indexOf('|');
  // The begin and end lines, most of a fight, are read field by field from their bars.
  if (bar === BEGIN_HEAD.length && text.startsWith(BEGIN_HEAD)) {
    const second = nextField(text, bar + 1);
    const third = second < 0 ? -1 : nextField(text, second);
    if (third < 0) return null;
    return { kind: 'begin', cardKind: text.slice(bar + 1, second - 1), emblem: text.slice(second, third - 1), title: text.slice(third) };
  }
  if (bar === END_HEAD.length && text.startsWith(END_HEAD)) {
    const second = nextField(text, bar + 1);
    const third = second < 0 ? -1 : nextField(text, second);
    const progress = second < 0 ? '' : fieldAt(text, second);
    const tilde = progress.indexOf('~');
    const levelNumber = numberOrNull(tilde < 0 ? progress : progress.slice(0, tilde));
    const after = tilde < 0 ? -1 : progress.indexOf('~', tilde + 1);
    const percentNumber = tilde < 0 ? null : numberOrNull(after < 0 ? progress.slice(tilde + 1) : progress.slice(tilde + 1, after));
    const chips = parseChips(fieldAt(text, bar + 1));
    const share = third >= 0 && fieldAt(text, third) === 'share';
    // Written out case by case: spreads of optional fields take the engine's slow road.
    if (levelNumber === null) return percentNumber === null ? { kind: 'end', chips, share } : { kind: 'end', chips, percent: percentNumber, share };
    return percentNumber === null
      ? { kind: 'end', chips, level: levelNumber, share }
      : { kind: 'end', chips, level: levelNumber, percent: percentNumber, share };
  }
  const head = bar < 0 ? text : text.slice(0, bar);
  switch (head) {
    case 'TALVANE_CARD_ONE': {
      // Six bars at least; everything after the sixth is the extra text, bars and all, but for
      // a last field "share" when there is a seventh.
      const b2 = nextField(text, bar + 1);
      const b3 = b2 < 0 ? -1 : nextField(text, b2);
      const b4 = b3 < 0 ? -1 : nextField(text, b3);
      const b5 = b4 < 0 ? -1 : nextField(text, b4);
      const b6 = b5 < 0 ? -1 : nextField(text, b5);
      if (b6 < 0) return null;
      const last = text.lastIndexOf('|');
      const share = last >= b6 && text.endsWith('share') && last === text.length - 6;
      return {
        kind: 'one',
        cardKind: text.slice(bar + 1, b2 - 1),
        emblem: text.slice(b2, b3 - 1),
        title: text.slice(b3, b4 - 1),
        sub: text.slice(b4, b5 - 1),
        chips: parseChips(text.slice(b5, b6 - 1)),
        extra: share ? text.slice(b6, last) : text.slice(b6),
        share,
      };
    }
    case 'TALVANE_BJ_END':
      return bar < 0 ? { kind: 'tableEnd' } : null;
    case 'TALVANE_BJ': {
      const f = text.split('|');
      return f.length < 10 ? null : { kind: 'table', table: parseTable(f) };
    }
    case 'TALVANE_FORGE':
      return { kind: 'forge', pieces: parseForge(text.split('|').slice(1)) };
    default:
      return null;
  }
}
