// The dialog slice without Immer keeps Immer's effects: a field set to the value it holds
// leaves the slice as it was; any other set gives a new slice.
import { describe, expect, it } from 'vitest';
import { dialogReducer, setCurrent, setEncounter, setOpenPage, setRiddle, type DialogState } from './dialog.ts';

const riddle = { seconds: 30, at: 1 };

describe('dialog slice', () => {
  it.each([
    ['the same dialog again', { type: 'error', data: 'x' }, setCurrent({ type: 'error', data: 'x' }), true, { type: 'error', data: 'x' }],
    ['another dialog', { type: 'error', data: 'x' }, setCurrent({ type: 'string', data: 'Name?' }), false, { type: 'string', data: 'Name?' }],
    ['the same riddle record', { riddle }, setRiddle(riddle), true, { riddle }],
    ['an equal but new riddle record', { riddle }, setRiddle({ ...riddle }), false, { riddle }],
    ['no encounter where there was none', {}, setEncounter(undefined), false, { encounter: undefined }],
    ['no page where there was one', { openPage: 'https://a.invalid/' }, setOpenPage(undefined), false, { openPage: undefined }],
  ] as const)('%s', (_name, before, action, same, after) => {
    const state = Object.freeze({ ...before }) as DialogState;
    const next = dialogReducer(state, action);
    expect(next === state).toBe(same);
    expect(next).toEqual(after);
    expect(Object.keys(next)).toEqual(Object.keys(after));
  });
});
