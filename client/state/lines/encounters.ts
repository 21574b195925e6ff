// Encounters: small scenes the realm opens with one line. Each kind has its record and its own
// test of validity; an encounter that is not valid is an ordinary story line.
import { numberOr, trimLineEnd } from './text.ts';
import { recognised, type LineRow } from './types.ts';

export type Encounter =
  | { kind: 'ent'; seconds: number; words: string[]; at: number }
  | { kind: 'lock'; seconds: number; dials: string[][]; clues: string[]; at: number }
  | { kind: 'fragment'; dx: number; dy: number; x: number; y: number; hint: string; at: number }
  | { kind: 'palantir'; sight: number; text: string; at: number }
  | { kind: 'marsh'; at: number };

const ENCOUNTER = /^TALVANE_ENCOUNTER:(\w+):(.*)$/s;

const nonEmpty = (items: string[]) => items.filter((item) => item !== '');

/** A number other than 0, or the fallback. */
const positiveOr = (field: string | undefined, fallback: number) => numberOr(field, 0) || fallback;

export function parseEncounter(kind: string, rest: string, at: number): Encounter | null {
  const p = rest.split(':');
  switch (kind) {
    case 'ent': {
      const words = nonEmpty(p.slice(1).join(':').split(' '));
      return words.length > 0 ? { kind, seconds: positiveOr(p[0], 60), words, at } : null;
    }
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

export const encounterRow: LineRow = (line, ctx) => {
  if (!line.startsWith('TALVANE_ENCOUNTER:')) return null;
  const m = ENCOUNTER.exec(trimLineEnd(line));
  const encounter = m ? parseEncounter(m[1], m[2], ctx.now) : null;
  return encounter ? recognised([{ type: 'dialog/setEncounter', payload: encounter }]) : null;
};
