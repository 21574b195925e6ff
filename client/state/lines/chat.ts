// Lines about the chat: a reaction to a message, and a mention of the player.
import { digits, startsWithAnyCase, trimLineEnd } from './text.ts';
import { recognised, type LineEffect, type LineRow } from './types.ts';

const REACT = /^TALVANE_REACT:([A-Za-z0-9]+):([A-Za-z]+):(.*)$/is;

/** The whole line, prefix included, is matched without regard to case. */
export const reactRow: LineRow = (line) => {
  if (!startsWithAnyCase(line, 'TALVANE_REACT:')) return null;
  const m = REACT.exec(trimLineEnd(line));
  return m ? recognised([{ type: 'ADD_REACTION', key: m[1], code: m[2], name: m[3] }]) : null;
};

const MENTION = /^TALVANE_MENTION:([^:]*):(\d+):(.*)$/s;

/** `MENTIONED`; the chime unless the player turned it off; the title flash (shown only when hidden). */
export const mentionRow: LineRow = (line, ctx) => {
  if (!line.startsWith('TALVANE_MENTION:')) return null;
  const m = MENTION.exec(trimLineEnd(line));
  if (!m || digits(m[2]) === null) return null;
  const from = m[1];
  const effects: LineEffect[] = [];
  if (ctx.state.settings.mentionSound !== false) effects.push({ kind: 'chime' });
  effects.push({ kind: 'flashTitle', from });
  return recognised([{ type: 'MENTIONED', from }], effects);
};
