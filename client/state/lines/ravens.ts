// Ravens: the unread count, the inbox and sent listings, results and capabilities.
import { digits, trimLineEnd } from './text.ts';
import { hasFeature, recognised, type LineRow } from './types.ts';

const UNREAD = /^TALVANE_RAVENS:(\d+)$/;
const RAVEN = /^TALVANE_RAVEN:(\d+):(\d+):([01]):([^:]*):(.*)$/s;
const SENT = /^TALVANE_RAVEN_SENT:(\d+):(\d+):([^:]*):(.*)$/s;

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

export const ravensRow: LineRow = (line, ctx) => {
  if (!line.startsWith('TALVANE_RAVEN')) return null;
  const text = trimLineEnd(line);
  const unread = UNREAD.exec(text);
  if (unread) {
    const count = digits(unread[1]);
    return count === null ? null : recognised([{ type: 'RAVENS_UNREAD', unread: count }]);
  }
  const raven = RAVEN.exec(text);
  if (raven) {
    const id = digits(raven[1]);
    const time = digits(raven[2]);
    if (id === null || time === null) return null;
    return recognised([{ type: 'RAVEN_LINE', raven: { id, time, isNew: raven[3] === '1', from: raven[4], text: raven[5] } }]);
  }
  if (text.startsWith('TALVANE_RAVEN_RESULT:')) {
    return recognised([{ type: 'RAVEN_RESULT', text: text.slice('TALVANE_RAVEN_RESULT:'.length) }]);
  }
  if (text === 'TALVANE_RAVEN_END') return recognised([{ type: 'RAVEN_END' }]);
  if (text.startsWith('TALVANE_RAVEN_CAPS:')) {
    return recognised([{ type: 'RAVEN_CAPS', caps: text.slice('TALVANE_RAVEN_CAPS:'.length) }]);
  }
  const sent = SENT.exec(text);
  if (sent) {
    const id = digits(sent[1]);
    const time = digits(sent[2]);
    if (id === null || time === null) return null;
    const body = hasFeature(ctx.clientVersion, 'ravenread') ? splitReadAt(sent[4]) : { text: sent[4] };
    return recognised([{ type: 'RAVEN_SENT_LINE', raven: { id, time, to: sent[3], ...body } }]);
  }
  if (text === 'TALVANE_RAVEN_SENT_END') return recognised([{ type: 'RAVEN_SENT_END' }]);
  return null;
};
