// Ravens: the unread count, the inbox and sent listings, results and capabilities.
import { ActionType as T } from '../actions.ts';
import { ColonFields, digits, digitsIn, trimLineEnd } from './text.ts';
import { hasFeature, recognised, rowOf, type LineRow } from './types.ts';

// Each form is read field by field at its colons (no field but the last holds one; the last is
// the rest of the line, colons and all), as the pattern in its comment would read it.
const UNREAD_PREFIX = 'TALVANE_RAVENS:';
const RAVEN_PREFIX = 'TALVANE_RAVEN:';
const SENT_PREFIX = 'TALVANE_RAVEN_SENT:';
const RESULT_PREFIX = 'TALVANE_RAVEN_RESULT:';
const CAPS_PREFIX = 'TALVANE_RAVEN_CAPS:';

/**
 * A sent raven's text and, when it ends in ":" and digits, the time it was read. Found from the
 * last colon rather than by a pattern, so a text full of colons costs one pass.
 */
export function splitReadAt(text: string): { text: string; readAt?: number } {
  const at = text.lastIndexOf(':');
  if (at < 0) return { text };
  const readAt = digits(text.slice(at + 1));
  return readAt === null ? { text } : { text: text.slice(0, at), readAt };
}

/** TALVANE_RAVENS:(\d+) */
const readUnread: LineRow = (line) => {
  const text = trimLineEnd(line);
  const unread = digitsIn(text, UNREAD_PREFIX.length, text.length);
  return unread < 0 ? null : recognised([{ type: T.RAVENS_UNREAD, unread }]);
};

/** TALVANE_RAVEN:(\d+):(\d+):([01]):([^:]*):(.*) */
const readRaven: LineRow = (line) => {
  const fields = new ColonFields(trimLineEnd(line), RAVEN_PREFIX.length);
  const id = fields.digits();
  const time = fields.digits();
  const isNew = fields.bit() === 1;
  const from = fields.plain();
  if (from === null || !fields.ok) return null;
  return recognised([{ type: T.RAVEN_LINE, raven: { id, time, isNew, from, text: fields.rest() } }]);
};

/** TALVANE_RAVEN_SENT:(\d+):(\d+):([^:]*):(.*), the text ending in its read time for a client that reads them. */
const readSent: LineRow = (line, ctx) => {
  const fields = new ColonFields(trimLineEnd(line), SENT_PREFIX.length);
  const id = fields.digits();
  const time = fields.digits();
  const to = fields.plain();
  if (to === null || !fields.ok) return null;
  const body = fields.rest();
  if (hasFeature(ctx.clientVersion, 'ravenread')) {
    const { text: said, readAt } = splitReadAt(body);
    if (readAt !== undefined) return recognised([{ type: T.RAVEN_SENT_LINE, raven: { id, time, to, text: said, readAt } }]);
  }
  return recognised([{ type: T.RAVEN_SENT_LINE, raven: { id, time, to, text: body } }]);
};

/** A line that is the word alone (trailing white space allowed). */
const exactly = (prefix: string, type: string): LineRow => (line) => (trimLineEnd(line) === prefix ? recognised([{ type }]) : null);

export const ravensRow = rowOf([
  ['RAVENS:', readUnread],
  ['RAVEN:', readRaven],
  ['RAVEN_RESULT:', (line) => recognised([{ type: T.RAVEN_RESULT, text: trimLineEnd(line).slice(RESULT_PREFIX.length) }])],
  ['RAVEN_END', exactly('TALVANE_RAVEN_END', 'RAVEN_END')],
  ['RAVEN_CAPS:', (line) => recognised([{ type: T.RAVEN_CAPS, caps: trimLineEnd(line).slice(CAPS_PREFIX.length) }])],
  ['RAVEN_SENT:', readSent],
  ['RAVEN_SENT_END', exactly('TALVANE_RAVEN_SENT_END', 'RAVEN_SENT_END')],
]);
