// Nothing a reader was handed may change afterwards. The store's check finds a reducer that
// breaks the rule; and for every slice, what readers were handed in the middle of a batch that
// goes on changing that slice stays exactly as it was.
import { describe, expect, it } from 'vitest';
import { ActionType, addChatMessage, addMessage, addReaction, mentioned, updateCharacter } from './actions.ts';
import { takeReaderViolations } from './reader-check.ts';
import { SLICE_NAMES, createClientStore, storeDefaults, type SliceName } from './store.ts';
import { sliceReducer } from './slices/slice-reducer.ts';
import { updateSettings } from './slices/settings.ts';
import { setCurrent } from './slices/dialog.ts';

describe('the reader check', () => {
  // A story reducer that appends in place whatever it is given: the fault the check exists for.
  const pushesInPlace = sliceReducer<readonly string[]>([], {
    [ActionType.ADD_MESSAGE]: (state, action) => ((state as string[]).push(String(action.message)), state),
  });

  it.each([
    ['getState', (store: ReturnType<typeof createClientStore>) => store.getState().messages],
    ['a look', (store: ReturnType<typeof createClientStore>) => store.look((l) => l.slice('buttons'))],
  ])('fails the batch when a value handed out by %s changes', (_by, take) => {
    const store = createClientStore({ sliceReducers: { messages: pushesInPlace, buttons: pushesInPlace as never }, checkReaders: true });
    expect(() =>
      store.batch(() => {
        store.dispatch(addMessage('first'));
        take(store);
        store.dispatch(addMessage('second'));
      }),
    ).toThrow(/changed after it was handed out/);
    expect(takeReaderViolations()).toHaveLength(1);
  });

  it('is on for every store the client tests make', () => {
    expect(storeDefaults.checkReaders).toBe(true);
  });
});

// Two actions per slice that change it, each as a burst would bring it.
const changes: Record<SliceName, () => { type: string }> = {
  buttons: (() => {
    let n = 0;
    return () => ({ type: ActionType.SET_BUTTONS, buttons: [`b${++n}`, '', '', '', '', '', '', ''], compass: n % 2 === 0 });
  })(),
  chat: (() => {
    let n = 0;
    const each = [() => addChatMessage(`Ori: ${n}`), () => addReaction(`k${n}`, 'like', 'Ori'), () => mentioned('Ori')];
    return () => each[n++ % each.length]();
  })(),
  messages: (() => {
    let n = 0;
    return () => addMessage(`line ${++n}`);
  })(),
  character: (() => {
    let n = 0;
    return () => updateCharacter({ gold: String(++n) });
  })(),
  players: (() => {
    let n = 0;
    return () => ({ type: ActionType.ADD_PLAYER, name: `P${++n}`, info: 'F' });
  })(),
  compass: (() => {
    let n = 0;
    return () => ({ type: ActionType.SET_BUTTONS, buttons: ['', '', '', '', '', '', '', ''], compass: ++n % 2 === 1 });
  })(),
  settings: (() => {
    let n = 0;
    return () => updateSettings({ uiStyle: ++n % 2 ? 'legacy' : 'modern' });
  })(),
  realmClock: (() => {
    let n = 0;
    return () => ({ type: ActionType.UPDATE_REALM_CLOCK, data: { minute: ++n } });
  })(),
  realmGoal: (() => {
    let n = 0;
    return () => ({ type: ActionType.UPDATE_REALM_GOAL, data: { progress: ++n } });
  })(),
  season: (() => {
    let n = 0;
    return () => ({ type: ActionType.PLAY_FX, fx: { kind: 'flash', n: ++n } });
  })(),
  ravens: (() => {
    let n = 0;
    const each = [() => ({ type: ActionType.RAVEN_LINE, raven: { id: n } }), () => ({ type: ActionType.RAVENS_UNREAD, unread: n })];
    return () => each[n++ % each.length]();
  })(),
  signposts: (() => {
    let n = 0;
    return () => ({ type: ActionType.SIGN_ADD, sign: { id: ++n % 3, x: n, y: 0, author: 'a', text: 't' } });
  })(),
  deeds: (() => {
    let n = 0;
    const each = [() => ({ type: ActionType.DEED_CARD, card: { num: n } }), () => ({ type: ActionType.ORDER_TAGS, orders: { Ori: `o${n}` } })];
    return () => each[n++ % each.length]();
  })(),
  storyCard: (() => {
    let n = 0;
    return () => ({ type: ActionType.STORY_CARD_OPEN, id: ++n });
  })(),
  dialog: (() => {
    let n = 0;
    return () => setCurrent({ type: 'error', data: `e${++n}` });
  })(),
};

describe('what a reader was handed in a batch', () => {
  it('covers every slice', () => {
    expect(Object.keys(changes).sort()).toEqual([...SLICE_NAMES].sort());
  });

  it.each(SLICE_NAMES)('stays as it was while the batch goes on changing %s', (name) => {
    const store = createClientStore({ checkReaders: true });
    const handed: { value: unknown; copy: unknown }[] = [];
    const keep = (value: unknown) => handed.push({ value, copy: structuredClone(value) });
    store.subscribe(() => keep(store.getState()[name]));
    for (let round = 0; round < 3; round++) {
      store.batch(() => {
        for (let i = 0; i < 4; i++) {
          store.dispatch(changes[name]());
          if (i !== 2) keep(store.getState()[name]);
          if (name === 'messages') keep(store.look((l) => l.storyTail(3)));
        }
      });
    }
    expect(handed.length).toBeGreaterThan(6);
    for (const { value, copy } of handed) expect(value).toEqual(copy);
    // And the slice did change along the way: the batches were not idle.
    expect(new Set(handed.map(({ copy }) => JSON.stringify(copy))).size).toBeGreaterThan(1);
  });
});
