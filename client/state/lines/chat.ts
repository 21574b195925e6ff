// Lines about the chat: a reaction to a message, and a mention of the player.
import { ActionType as T } from '../actions.ts';
import { ColonFields, startsWithAnyCase, trimLineEnd } from './text.ts';
import { recognised, rowOf, type FormsRow, type LineContext, type LineEffect, type LineRow } from './types.ts';

// Both forms are read field by field (no field but the last holds a colon; the last is the rest
// of the line, colons and all), as the pattern in their comments would read them.
const REACT_PREFIX = 'TALVANE_REACT:';
const MENTION_PREFIX = 'TALVANE_MENTION:';

const isAsciiLetter = (c: number) => (c | 32) >= 97 && (c | 32) <= 122;
const isAsciiAlphanumeric = (c: number) => isAsciiLetter(c) || (c >= 48 && c <= 57);

/** TALVANE_REACT:([A-Za-z0-9]+):([A-Za-z]+):(.*), on a line known to begin with its prefix (in any case). */
const readReaction: LineRow = (line) => {
  const text = trimLineEnd(line);
  const n = text.length;
  let keyEnd = REACT_PREFIX.length;
  while (keyEnd < n && isAsciiAlphanumeric(text.charCodeAt(keyEnd))) keyEnd++;
  if (keyEnd === REACT_PREFIX.length || text.charCodeAt(keyEnd) !== 58 /* : */) return null;
  let codeEnd = keyEnd + 1;
  while (codeEnd < n && isAsciiLetter(text.charCodeAt(codeEnd))) codeEnd++;
  if (codeEnd === keyEnd + 1 || text.charCodeAt(codeEnd) !== 58 /* : */) return null;
  return recognised([
    { type: T.ADD_REACTION, key: text.slice(REACT_PREFIX.length, keyEnd), code: text.slice(keyEnd + 1, codeEnd), name: text.slice(codeEnd + 1) },
  ]);
};

/** The whole line, prefix included, is matched without regard to case. */
export const reactRow: FormsRow = Object.assign(
  (line: string, ctx: LineContext) => (startsWithAnyCase(line, REACT_PREFIX) ? readReaction(line, ctx) : null),
  { prefix: 'TALVANE_', forms: [['REACT:', readReaction]] as const, caseless: true },
);

/**
 * TALVANE_MENTION:([^:]*):(\d+):(.*): `MENTIONED`; the chime unless the player turned it off; the
 * title flash (shown only when hidden).
 */
const readMention: LineRow = (line, ctx) => {
  const fields = new ColonFields(trimLineEnd(line), MENTION_PREFIX.length);
  const from = fields.plain();
  fields.digits(); // the time: checked, not kept
  if (from === null || !fields.ok) return null;
  const flash: LineEffect = { kind: 'flashTitle', from };
  const effects: LineEffect[] = ctx.state.settings.mentionSound !== false ? [{ kind: 'chime' }, flash] : [flash];
  return recognised([{ type: T.MENTIONED, from }], effects);
};

export const mentionRow = rowOf([['MENTION:', readMention]]);
