// Encounters: small scenes the realm opens with one line. Each kind has its record and its own
// test of validity; an encounter that is not valid is an ordinary story line.
import { setEncounter } from '../slices/dialog.ts';
import { numberOr, trimLineEnd } from './text.ts';
import { recognised, rowOf, type LineRow } from './types.ts';

export type Encounter =
  | { kind: 'ent'; seconds: number; words: string[]; at: number }
  | { kind: 'lock'; seconds: number; dials: string[][]; clues: string[]; at: number }
  | { kind: 'fragment'; dx: number; dy: number; x: number; y: number; hint: string; at: number }
  | { kind: 'palantir'; sight: number; text: string; at: number }
  | { kind: 'marsh'; at: number };

const nonEmpty = (items: string[]) => items.filter((item) => item !== '');

/** A number other than 0, or the fallback. */
const positiveOr = (field: string | undefined, fallback: number) => numberOr(field, 0) || fallback;

/** The words of `text` from `from`, split at blanks, without the empty ones a run of blanks leaves. */
function wordsFrom(text: string, from: number): string[] {
  const words: string[] = [];
  const n = text.length;
  while (from < n) {
    let to = text.indexOf(' ', from);
    if (to < 0) to = n;
    if (to > from) words.push(text.slice(from, to));
    from = to + 1;
  }
  return words;
}

export function parseEncounter(kind: string, rest: string, at: number): Encounter | null {
  if (kind === 'ent') {
    // The seconds up to the first colon, the words after it (colons and all).
    const colon = rest.indexOf(':');
    const words = colon < 0 ? [] : wordsFrom(rest, colon + 1);
    return words.length > 0 ? { kind, seconds: positiveOr(colon < 0 ? rest : rest.slice(0, colon), 60), words, at } : null;
  }
  const p = rest.split(':');
  switch (kind) {
    case 'lock': {
      const dials = p.length > 1 ? p[1].split(';').map((dial) => nonEmpty(dial.split(','))) : [];
      if (dials.length !== 3 || dials.some((dial) => dial.length === 0)) return null;
      const clues = nonEmpty(p.slice(2).join(':').split('|'));
      return { kind, seconds: positiveOr(p[0], 90), dials, clues, at };
    }
    case 'fragment':
      return {
        kind,
        dx: numberOr(p[0], 0),
        dy: numberOr(p[1], 0),
        x: numberOr(p[2], 0),
        y: numberOr(p[3], 0),
        hint: p.slice(4).join(':'),
        at,
      };
    case 'palantir':
      return { kind, sight: positiveOr(p[0], 1), text: p.slice(1).join(':'), at };
    case 'marsh':
      return { kind, at };
    default:
      return null;
  }
}

// TALVANE_ENCOUNTER:(\w+):(.*): the kind (letters, digits and "_", so no colon) and the rest.
const ENCOUNTER_PREFIX = 'TALVANE_ENCOUNTER:';

const isWordCode = (c: number) => (c >= 48 && c <= 57) || ((c | 32) >= 97 && (c | 32) <= 122) || c === 95; /* _ */

const readEncounter: LineRow = (line, ctx) => {
  const text = trimLineEnd(line);
  let kindEnd = ENCOUNTER_PREFIX.length;
  while (kindEnd < text.length && isWordCode(text.charCodeAt(kindEnd))) kindEnd++;
  if (kindEnd === ENCOUNTER_PREFIX.length || text.charCodeAt(kindEnd) !== 58 /* : */) return null;
  const encounter = parseEncounter(text.slice(ENCOUNTER_PREFIX.length, kindEnd), text.slice(kindEnd + 1), ctx.now);
  return encounter ? recognised([setEncounter(encounter)]) : null;
};

export const encounterRow = rowOf([['ENCOUNTER:', readEncounter]]);
