import { describe, expect, it } from 'vitest';
import { makeChatRecord } from '../../state/index.ts';
import { messageKey } from '../chat/names.ts';
import { terminalChatLine, type TerminalChatContext } from './chat-lines.ts';

const ctx = (over: Partial<TerminalChatContext> = {}): TerminalChatContext => ({
  players: new Set(['mirel', 'ori', 'gimrek']),
  ownName: 'Gimrek',
  ownChannel: 3,
  reactions: {},
  ...over,
});

const shown = (line: ReturnType<typeof terminalChatLine>) =>
  line.kind === 'emote' ? `<em>${line.text}` : `${line.announcement}${line.speaker}${line.text}${line.reactions ? `  ${line.reactions}` : ''}`;

describe('a chat record as a terminal line', () => {
  it.each([
    ['a speaker on a channel', '(2) - Mirel: well met', '[2] Mirel: well met', false, false],
    ['a player speaking without a channel takes the own channel', 'Ori: hello', '[3] Ori: hello', false, false],
    ['a staff announcement, bright, without a channel mark', '[Staff] Eru: the realm restarts soon', '[staff] Eru: the realm restarts soon', true, false],
    ['a notice with a colon is one whole line', 'Server note: mind the gap', 'Server note: mind the gap', false, false],
    ['a starred name on a channel is not a speaker', '(1) - *Shadow: boo', '*Shadow: boo', false, false],
    ['a mention of the character by someone else is bright and inverse', '(2) - Mirel: @gimrek look out', '[2] Mirel: @gimrek look out', true, true],
    ['the character mentioning itself is not a mention', '(3) - Gimrek: I am @Gimrek', '[3] Gimrek: I am @Gimrek', false, false],
    ['a mention inside a word is not one', '(2) - Mirel: mail@gimrek.example', '[2] Mirel: mail@gimrek.example', false, false],
  ])('%s', (_name, raw, text, bright, mention) => {
    const line = terminalChatLine(makeChatRecord(raw, 1, 't'), ctx());
    expect(shown(line)).toBe(text);
    expect(line.kind === 'line' && line.bright).toBe(bright);
    expect(line.kind === 'line' && line.mention).toBe(mention);
  });

  it('shows an emote by a player in the realm as the line it came as, and a star of a stranger as text', () => {
    expect(shown(terminalChatLine(makeChatRecord('*Mirel waves', 1, 't'), ctx()))).toBe('<em>*Mirel waves');
    expect(shown(terminalChatLine(makeChatRecord('*Nobody waves', 1, 't'), ctx()))).toBe('*Nobody waves');
  });

  it('adds the reactions as emoji and counts in their fixed order, those with none left out', () => {
    const record = makeChatRecord('(2) - Mirel: to arms', 1, 't');
    const key = messageKey(record.name ?? '', record.text);
    const line = terminalChatLine(record, ctx({ reactions: { [key]: { fire: ['Ori'], sword: ['Ori', 'Gimrek'], laugh: [] } } }));
    expect(shown(line)).toBe('[2] Mirel: to arms  ⚔️2 🔥1');
  });

  it('leaves the channel mark out when neither the line nor the character has one', () => {
    expect(shown(terminalChatLine(makeChatRecord('Ori: hi', 1, 't'), ctx({ ownChannel: null })))).toBe('Ori: hi');
  });
});
