// Signposts: one added (its text may hold colons), one removed.
import { digits, signedDigits, trimLineEnd } from './text.ts';
import { recognised, type LineRow } from './types.ts';

const SIGN = /^TALVANE_SIGN:(\d+):(-?\d+):(-?\d+):([^:]*):(.*)$/s;
const SIGN_REMOVE = /^TALVANE_SIGN_REMOVE:(\d+)$/;

export const signRow: LineRow = (line) => {
  if (!line.startsWith('TALVANE_SIGN')) return null;
  const text = trimLineEnd(line);
  const add = SIGN.exec(text);
  if (add) {
    const id = digits(add[1]);
    const x = signedDigits(add[2]);
    const y = signedDigits(add[3]);
    if (id === null || x === null || y === null) return null;
    return recognised([{ type: 'SIGN_ADD', sign: { id, x, y, author: add[4], text: add[5] } }]);
  }
  const remove = SIGN_REMOVE.exec(text);
  if (remove) {
    const id = digits(remove[1]);
    return id === null ? null : recognised([{ type: 'SIGN_REMOVE', id }]);
  }
  return null;
};
