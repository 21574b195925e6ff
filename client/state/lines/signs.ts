// Signposts: one added (its text may hold colons), one removed.
import { ActionType as T } from '../actions.ts';
import { ColonFields, digitsIn, trimLineEnd } from './text.ts';
import { recognised, rowOf, type LineRow } from './types.ts';

// Each form is read field by field at its colons (no field but the last holds one; the text is
// the rest of the line, colons and all), as the pattern in its comment would read it.
const ADD_PREFIX = 'TALVANE_SIGN:';
const REMOVE_PREFIX = 'TALVANE_SIGN_REMOVE:';

/** TALVANE_SIGN:(\d+):(-?\d+):(-?\d+):([^:]*):(.*) */
const readAdd: LineRow = (line) => {
  const fields = new ColonFields(trimLineEnd(line), ADD_PREFIX.length);
  const id = fields.digits();
  const x = fields.signedDigits();
  const y = fields.signedDigits();
  const author = fields.plain();
  if (author === null || !fields.ok) return null;
  return recognised([{ type: T.SIGN_ADD, sign: { id, x, y, author, text: fields.rest() } }]);
};

/** TALVANE_SIGN_REMOVE:(\d+) */
const readRemove: LineRow = (line) => {
  const text = trimLineEnd(line);
  const id = digitsIn(text, REMOVE_PREFIX.length, text.length);
  return id < 0 ? null : recognised([{ type: T.SIGN_REMOVE, id }]);
};

export const signRow = rowOf([
  ['SIGN:', readAdd],
  ['SIGN_REMOVE:', readRemove],
]);
