import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { activateChat, addReaction, clearChat, deactivateChat, mentioned, mentionsSeen } from '../actions.ts';
import { parseChatLine, makeChatRecord } from '../chat-record.ts';
import { CHAT_LIMIT, REACTION_KEY_LIMIT, chatReducer, initialChat, type ChatState } from './chat.ts';

const withRecord = (line: string, id: number) => ({ type: 'ADD_CHAT_MESSAGE', message: line, record: makeChatRecord(line, id, 't') });

describe('chat line parser', () => {
  it.each([
    ['a player on a channel', '(3) - Gimrek: Well met!', { channel: 3, name: 'Gimrek', text: 'Well met!', raw: 'Gimrek: Well met!' }],
    ['staff on a channel', '[Staff] (3) - Gandalf: Hello', { announcement: 'staff', channel: 3, name: 'Gandalf', text: 'Hello', raw: 'Gandalf: Hello' }],
    ['the crown has no speaker', '[King] Hail: all', { announcement: 'king', text: 'Hail: all' }],
    ['a deed notice keeps its colon', '[Deed] Thalion: slain', { announcement: 'deed', text: 'Thalion: slain' }],
    ['a projection names its speaker', '[Project] Manwë:  Listen ', { announcement: 'project', name: 'Manwë', text: 'Listen', raw: 'Manwë:  Listen ' }],
    ['the first colon splits', 'Ori: time: 12:00', { name: 'Ori', text: 'time: 12:00', raw: 'Ori: time: 12:00' }],
    ['no colon, no speaker', 'The realm restarts soon', { text: 'The realm restarts soon' }],
    ['a prefix without its space is text', '[King]Hail', { name: undefined, text: '[King]Hail' }],
    ['a channel mark without digits is text', '() - x', { text: '() - x' }],
    ['a channel mark needs its dash', '(3) Gimrek: hi', { name: '(3) Gimrek', text: 'hi', raw: '(3) Gimrek: hi' }],
    ['the council is not split', '[Council] (12) - Elrond: Peace', { announcement: 'council', channel: 12, text: 'Elrond: Peace' }],
    ['an empty line', '', { text: '' }],
  ])('%s', (_name, line, expected) => {
    const parsed = parseChatLine(line);
    expect(parsed).toEqual(JSON.parse(JSON.stringify(expected)));
  });

  it('a record is the parsed line with its id and time, fields in the same order, however the line is made', () => {
    const head = fc.constantFrom('', '[Staff] ', '[King] ', '(', '(1) - ', '(07) - ', '(99999999999999999999) - ', '() - ', '(1) ');
    const piece = fc.constantFrom('(', ')', ' - ', ':', ' ', '[King] ', '1', 'Ori', 'a b', '\t');
    const line = fc.tuple(head, head, fc.array(piece, { maxLength: 6 })).map(([a, b, rest]) => a + b + rest.join(''));
    fc.assert(
      fc.property(line, (line) => {
        expect(JSON.stringify(makeChatRecord(line, 5, 't'))).toBe(JSON.stringify({ ...parseChatLine(line), id: 5, timestamp: 't' }));
      }),
      { numRuns: 2000 },
    );
  });

  it('tries the prefixes in order and takes one only', () => {
    expect(parseChatLine('[Staff] [King] Tom: hi')).toEqual({ announcement: 'staff', name: '[King] Tom', text: 'hi', raw: '[King] Tom: hi' });
  });
});

describe('chat slice', () => {
  it('holds the newest 1000 records while the ids keep counting', () => {
    let state: ChatState = initialChat;
    for (let i = 1; i <= 1200; i++) state = chatReducer(state, withRecord(`(1) - A: ${i}`, i));
    expect(state.messages).toHaveLength(CHAT_LIMIT);
    expect(state.messages[0].id).toBe(201);
    expect(state.messages[999]).toMatchObject({ id: 1200, text: '1200' });
  });

  it('needs the record the store makes for each line', () => {
    expect(chatReducer(initialChat, { type: 'ADD_CHAT_MESSAGE', message: 'no record' })).toBe(initialChat);
  });

  it('stores a reaction once per name', () => {
    const once = chatReducer(initialChat, addReaction('k1', 'like', 'Gimrek'));
    const twice = chatReducer(once, addReaction('k1', 'like', 'Gimrek'));
    expect(twice).toBe(once);
    const other = chatReducer(twice, addReaction('k1', 'like', 'Mirel'));
    const code = chatReducer(other, addReaction('k1', 'laugh', 'Gimrek'));
    expect(code.reactions).toEqual({ k1: { like: ['Gimrek', 'Mirel'], laugh: ['Gimrek'] } });
    expect(once.reactions).toEqual({ k1: { like: ['Gimrek'] } });
  });

  it('keeps 300 message keys, dropping those reacted to first even when they are all digits', () => {
    let state: ChatState = initialChat;
    // Base-36 keys: the all-digit ones would be listed first by the record itself.
    const keys = Array.from({ length: REACTION_KEY_LIMIT + 5 }, (_, i) => (i % 2 === 0 ? `k${i}` : String(100000 - i)));
    for (const key of keys) state = chatReducer(state, addReaction(key, 'like', 'A'));
    const kept = Object.keys(state.reactions);
    expect(kept).toHaveLength(REACTION_KEY_LIMIT);
    expect(new Set(kept)).toEqual(new Set(keys.slice(5)));
    // Another reaction to a kept key does not make it new again.
    state = chatReducer(state, addReaction(keys[5], 'laugh', 'B'));
    state = chatReducer(state, addReaction('fresh', 'like', 'A'));
    expect(state.reactions[keys[5]]).toBeUndefined();
    expect(state.reactions[keys[6]]).toBeDefined();
  });

  it('files a reaction under a key named like an object member as data', () => {
    const state = chatReducer(initialChat, addReaction('__proto__', 'constructor', 'A'));
    expect(Object.getOwnPropertyNames(state.reactions)).toEqual(['__proto__']);
    expect(Object.getPrototypeOf(state.reactions)).toBe(Object.prototype);
  });

  it.each([
    ['MENTIONED counts up', { ...initialChat, mentionsUnread: 2 }, mentioned('Gimrek'), { mentionsUnread: 3 }],
    ['MENTIONS_SEEN resets', { ...initialChat, mentionsUnread: 2 }, mentionsSeen(), { mentionsUnread: 0 }],
    ['ACTIVATE_CHAT', initialChat, activateChat(), { active: true }],
    ['DEACTIVATE_CHAT', { ...initialChat, active: true }, deactivateChat(), { active: false }],
  ])('%s', (_name, before, action, expected) => {
    expect(chatReducer(before, action)).toMatchObject(expected);
  });

  it.each([
    ['MENTIONS_SEEN at 0', mentionsSeen()],
    ['DEACTIVATE_CHAT when inactive', deactivateChat()],
    ['an unknown action', { type: 'SOMETHING_ELSE' }],
  ])('%s leaves the slice as it is', (_name, action) => {
    expect(chatReducer(initialChat, action)).toBe(initialChat);
  });

  it('CLEAR_CHAT empties messages and reactions but keeps the rest', () => {
    let state = chatReducer({ ...initialChat, active: true, mentionsUnread: 4 }, withRecord('A: x', 1));
    state = chatReducer(state, addReaction('k', 'like', 'A'));
    const cleared = chatReducer(state, clearChat());
    expect(cleared).toEqual({ ...initialChat, active: true, mentionsUnread: 4 });
  });
});
