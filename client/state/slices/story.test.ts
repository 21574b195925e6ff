import { describe, expect, it } from 'vitest';
import { addMessage, clearButtons, deactivateCompass, setButtons, takeBackKillLines, updateStoryCard } from '../actions.ts';
import { buttonsReducer, compassReducer, initialButtons } from './buttons.ts';
import { messagesReducer, STORY_LIMIT } from './messages.ts';

const MENU = ['Look', 'Fight', 'Riddle', 'Games', 'Encounter', 'Forge', 'More', 'Quit'];
const story = (...entries: string[]) => entries.reduce((s, e) => messagesReducer(s, addMessage(e)), messagesReducer(undefined, { type: 'init' }));

describe('buttons and compass', () => {
  it.each([
    ['eight labels, compass on', setButtons(MENU, true), MENU, true],
    ['too few labels are padded', setButtons(['Yes', 'No'], false), ['Yes', 'No', '', '', '', '', '', ''], false],
    ['too many are cut to eight', setButtons([...MENU, 'Ninth'], false), MENU, false],
    ['a non-text label is empty', { type: 'SET_BUTTONS', buttons: ['A', 7, null], compass: true }, ['A', '', '', '', '', '', '', ''], true],
    ['a compass flag that is not true is off', { type: 'SET_BUTTONS', buttons: MENU, compass: 'yes' }, MENU, false],
  ])('SET_BUTTONS: %s', (_name, action, labels, compass) => {
    expect(buttonsReducer(undefined, action)).toEqual(labels);
    expect(compassReducer(undefined, action)).toBe(compass);
  });

  it.each([
    ['CLEAR_BUTTONS', clearButtons()],
    ['DEACTIVATE_COMPASS', deactivateCompass()],
  ])('%s empties the eight buttons and turns the compass off', (_name, action) => {
    const buttons = buttonsReducer(undefined, setButtons(MENU, true));
    expect(buttonsReducer(buttons, action)).toEqual(Array(8).fill(''));
    expect(compassReducer(true, action)).toBe(false);
  });

  it('keeps the list when the realm sends the same labels again', () => {
    const first = buttonsReducer(initialButtons, setButtons(MENU, true));
    expect(buttonsReducer(first, setButtons([...MENU], false))).toBe(first);
    expect(buttonsReducer(first, setButtons(['Look'], false))).not.toBe(first);
  });
});

describe('story', () => {
  it('holds the newest 500 entries, in order', () => {
    const entries = Array.from({ length: 600 }, (_, i) => `line ${i}`);
    const s = story(...entries);
    expect(s).toHaveLength(STORY_LIMIT);
    expect(s[0]).toBe('line 100');
    expect(s[499]).toBe('line 599');
  });

  it('never changes a story in place', () => {
    const before = story('a', 'b');
    const frozen = Object.freeze(before.slice());
    const after = messagesReducer(frozen, addMessage('c'));
    expect(frozen).toEqual(['a', 'b']);
    expect(after).toEqual(['a', 'b', 'c']);
  });

  it('ignores a message that is not text', () => {
    const s = story('a');
    expect(messagesReducer(s, { type: 'ADD_MESSAGE', message: undefined })).toBe(s);
  });

  it.each([
    ['kill, blank and experience lines go', ['Hi', 'You killed it.', '', 'You have earned 1,250 experience.'], ['Hi']],
    ['blank lines alone stay', ['Hi', '', '  '], ['Hi', '', '  ']],
    ['only trailing ones go', ['You killed it.', 'The wight falls.', 'You killed it.'], ['You killed it.', 'The wight falls.']],
    ['surrounding spaces do not hide a kill line', ['Hi', '  You killed it. '], ['Hi']],
    ['a line that merely mentions a kill stays', ['Hi', 'He says: You killed it.'], ['Hi', 'He says: You killed it.']],
  ])('TAKE_BACK_KILL_LINES: %s', (_name, entries, expected) => {
    const s = story(...entries);
    const after = messagesReducer(s, takeBackKillLines());
    expect(after).toEqual(expected);
    if (expected.length === entries.length) expect(after).toBe(s);
  });

  it.each([
    ['a numeric id', 7, 1],
    ['an id given as text', '7', 1],
    ['an unknown id', 8, -1],
  ])('UPDATE_STORY_CARD with %s', (_name, id, at) => {
    const card = (n: number, v: string) => `\u0001CARD{"id":${n},"v":"${v}"}`;
    const s = story('before', card(7, 'old'), card(17, 'other'), card(7, 'second'));
    const after = messagesReducer(s, updateStoryCard(id, 'new entry'));
    if (at < 0) expect(after).toBe(s);
    else expect(after).toEqual(['before', 'new entry', card(17, 'other'), card(7, 'second')]);
  });
});
