// Signposts: one added (its text may hold colons), one removed.
import { digitsIn, signedDigitsIn, trimLineEnd } from './text.ts';
import { recognised, rowOf, type LineRow } from './types.ts';

// The forms, read field by field at their colons (no number field holds one; the text is the
// rest of the line, colons and all):
//   TALVANE_SIGN:(\d+):(-?\d+):(-?\d+):([^:]*):(.*)
//   TALVANE_SIGN_REMOVE:(\d+)
const ADD_PREFIX = 'TALVANE_SIGN:';
const REMOVE_PREFIX = 'TALVANE_SIGN_REMOVE:';

/** TALVANE_SIGN:(\d+):(-?\d+):(-?\d+):([^:]*):(.*) */
const readAdd: LineRow = (line) => {
  const text = trimLineEnd(line);
  const idEnd = text.indexOf(':', ADD_PREFIX.length);
  const xEnd = idEnd < 0 ? -1 : text.indexOf(':', idEnd + 1);
  const yEnd = xEnd < 0 ? -1 : text.indexOf(':', xEnd + 1);
  const authorEnd = yEnd < 0 ? -1 : text.indexOf(':', yEnd + 1);
  if (authorEnd < 0) return null;
  const id = digitsIn(text, ADD_PREFIX.length, idEnd);
  const x = signedDigitsIn(text, idEnd + 1, xEnd);
  const y = signedDigitsIn(text, xEnd + 1, yEnd);
  if (id < 0 || x === null || y === null) return null;
  const sign = { id, x, y, author: text.slice(yEnd + 1, authorEnd), text: text.slice(authorEnd + 1) };
  return recognised([{ type: 'SIGN_ADD', sign }]);
};

/** TALVANE_SIGN_REMOVE:(\d+) */
const readRemove: LineRow = (line) => {
  const text = trimLineEnd(line);
  const id = digitsIn(text, REMOVE_PREFIX.length, text.length);
  return id < 0 ? null : recognised([{ type: 'SIGN_REMOVE', id }]);
};

export const signRow = rowOf([
  ['SIGN:', readAdd],
  ['SIGN_REMOVE:', readRemove],
]);
