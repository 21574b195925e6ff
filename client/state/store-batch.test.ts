// A batch runs its actions outside Redux and hands it the finished tree: to everyone using the
// store it must look as if each action had been dispatched on its own.
import { describe, expect, it, vi } from 'vitest';
import { addChatMessage, addMessage, addReaction, updateCharacter, updateStoryCard } from './actions.ts';
import { setCurrent } from './slices/dialog.ts';
import { messagesReducer } from './slices/messages.ts';
import { createClientStore, storeDefaults } from './store.ts';

const fixedClock = { now: () => 0, format: () => 'then' };

describe('inside a batch', () => {
  it('getState and read answer the tree so far', () => {
    const store = createClientStore();
    store.batch(() => {
      store.dispatch(addMessage('one'));
      expect(store.getState().messages).toEqual(['one']);
      store.dispatch(updateCharacter({ name: 'Ori' }));
      expect(store.getState().character.name).toBe('Ori');
    });
    expect(store.getState().messages).toEqual(['one']);
  });

  it('every action still passes the middleware: chat lines get their records', () => {
    const store = createClientStore({ chatClock: fixedClock });
    store.batch(() => {
      store.dispatch(addChatMessage('Ori: hi'));
      store.dispatch(addChatMessage('Nori: ho'));
    });
    expect(store.getState().chat.messages.map((m) => [m.id, m.name, m.timestamp])).toEqual([
      [1, 'Ori', 'then'],
      [2, 'Nori', 'then'],
    ]);
  });

  it('a sign added again in the batch that made the list replaces its earlier self', () => {
    const store = createClientStore();
    const sign = (id: number, text: string) => ({ type: 'SIGN_ADD', sign: { id, x: 0, y: 0, author: 'Ori', text } });
    store.batch(() => {
      for (const [id, text] of [[7, 'a'], [8, 'b'], [7, 'c']] as const) store.dispatch(sign(id, text));
    });
    expect(store.getState().signposts.map((s) => [s.id, s.text])).toEqual([[8, 'b'], [7, 'c']]);
  });

  it('a thunk still runs, in a batch and out of one, and its actions join the batch', () => {
    const store = createClientStore();
    const heard = vi.fn();
    store.subscribe(heard);
    const thunk = (dispatch: (action: object) => unknown) => dispatch(addMessage('from a thunk'));
    store.batch(() => {
      store.dispatch(thunk as never);
      store.dispatch(addMessage('plain'));
    });
    expect(heard).toHaveBeenCalledTimes(1);
    store.dispatch(thunk as never);
    expect(store.getState().messages).toEqual(['from a thunk', 'plain', 'from a thunk']);
  });

  it.each([
    ['not an object', 'ADD_MESSAGE'],
    ['without a type', { message: 'x' }],
    ['of a class', new (class Action { type = 'ADD_MESSAGE'; })()],
  ])('refuses an action %s, as Redux does', (_name, action) => {
    const store = createClientStore();
    store.batch(() => expect(() => store.dispatch(action as never)).toThrow());
  });

  it('keeps the changes made before a failing reducer and the tree whole', () => {
    const store = createClientStore();
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    store.batch(() => {
      store.dispatch(addMessage('kept'));
      // A dialog record whose getter throws makes the dialog reducer fail half-way.
      const bad = Object.defineProperty({}, 'type', { get: () => { throw new Error('broken'); } });
      expect(() => store.dispatch(setCurrent(bad as never))).toThrow('broken');
      store.dispatch(addMessage('after'));
    });
    expect(store.getState().messages).toEqual(['kept', 'after']);
    expect(store.getState().dialog).toEqual({});
    error.mockRestore();
  });

  it('the observable interop hears each batch once, with the tree a reader may keep', () => {
    const store = createClientStore();
    const seen: number[] = [];
    const observable = (store as unknown as Record<symbol | string, () => { subscribe(o: object): { unsubscribe(): void } }>)[
      (typeof Symbol === 'function' && (Symbol as { observable?: symbol }).observable) || '@@observable'
    ]();
    const subscription = observable.subscribe({ next: (s: { messages: string[] }) => seen.push(s.messages.length) });
    store.batch(() => {
      store.dispatch(addMessage('a'));
      store.dispatch(addMessage('b'));
    });
    subscription.unsubscribe();
    store.dispatch(addMessage('c'));
    expect(seen).toEqual([0, 2]);
  });
});

describe('growth in place never reaches a reader', () => {
  it('a card updated after a reader saw the story leaves the story they saw as it was', () => {
    const store = createClientStore();
    const card = (v: string) => `\u0001CARD{"id":1,"v":"${v}"}`;
    store.batch(() => {
      store.dispatch(addMessage('Before.'));
      store.dispatch(addMessage(card('old')));
      store.dispatch(updateStoryCard(1, card('still in the batch')));
    });
    const seen = store.getState().messages;
    store.batch(() => {
      store.dispatch(updateStoryCard(1, card('new')));
      for (let i = 0; i < 600; i++) store.dispatch(addMessage(`line ${i}`));
    });
    expect(seen).toEqual(['Before.', card('still in the batch')]);
    expect(store.getState().messages).toHaveLength(500);
  });


  it.each([
    ['reactions', (s: ReturnType<typeof createClientStore>, i: number) => s.dispatch(addReaction(`m${i}`, 'like', 'Ori')), (st: { chat: { reactions: object } }) => st.chat.reactions],
    ['a raven listing', (s: ReturnType<typeof createClientStore>, i: number) => s.dispatch({ type: 'RAVEN_LINE', raven: { id: i } }), (st: { ravens: { buffer: unknown[] } }) => st.ravens.buffer],
    ['a deeds listing', (s: ReturnType<typeof createClientStore>, i: number) => s.dispatch({ type: 'DEED_CARD', card: { num: i } }), (st: { deeds: { buffer: unknown[] } }) => st.deeds.buffer],
    // Fields set in place on a slice the batch made: the slice a reader holds keeps its values.
    ['unread ravens and a listing', (s: ReturnType<typeof createClientStore>, i: number) => (s.dispatch({ type: 'RAVENS_UNREAD', unread: i }), s.dispatch({ type: 'RAVEN_LINE', raven: { id: i } })), (st: { ravens: object }) => st.ravens],
    ['mentions and chat lines', (s: ReturnType<typeof createClientStore>, i: number) => (s.dispatch({ type: 'MENTIONED', from: 'Ori' }), s.dispatch(addChatMessage(`Ori: ${i}`))), (st: { chat: object }) => st.chat],
    ['signposts', (s: ReturnType<typeof createClientStore>, i: number) => s.dispatch({ type: 'SIGN_ADD', sign: { id: i, x: i, y: 0, author: 'Ori', text: `${i}` } }), (st: { signposts: unknown[] }) => st.signposts],
    ['order tags and a deeds listing', (s: ReturnType<typeof createClientStore>, i: number) => (s.dispatch({ type: 'ORDER_TAGS', orders: { Ori: `o${i}` } }), s.dispatch({ type: 'DEED_CARD', card: { num: i } })), (st: { deeds: object }) => st.deeds],
  ] as const)('%s read between two batches stays as read', (_name, add, pick) => {
    const store = createClientStore();
    store.batch(() => {
      add(store, 1);
      add(store, 2);
    });
    const seen = pick(store.getState() as never) as object;
    const copy = structuredClone(seen);
    store.batch(() => {
      add(store, 3);
      add(store, 4);
    });
    expect(seen).toEqual(copy);
    expect(pick(store.getState() as never)).not.toBe(seen);
    if (Array.isArray(seen) || _name === 'reactions') expect(Object.keys(pick(store.getState() as never))).toHaveLength(4);
  });
});

it('gives the chat lines of one batch one reading of the clock, and each batch its own', () => {
  let now = 1_000;
  const readings: number[] = [];
  const store = createClientStore({ chatClock: { now: () => (readings.push(now), now), format: (at) => `t${at}` } });
  store.batch(() => {
    store.dispatch(addChatMessage('Ori: one'));
    now = 2_000;
    store.batch(() => store.dispatch(addChatMessage('Ori: two')));
  });
  store.batch(() => store.dispatch(addChatMessage('Ori: three')));
  store.dispatch(addChatMessage('Ori: four'));
  expect(store.getState().chat.messages.map((m) => m.timestamp)).toEqual(['t1000', 't1000', 't2000', 't2000']);
  expect(readings).toEqual([1_000, 2_000, 2_000]);
});

it('a look at the story\'s newest entries sees a story past its limit as trimmed', () => {
  const store = createClientStore();
  store.batch(() => {
    for (let i = 0; i < 510; i++) store.dispatch(addMessage(`line ${i}`));
    expect(store.look((l) => l.storyTail(2))).toEqual(['line 508', 'line 509']);
    const all = store.look((l) => l.storyTail(1000));
    expect(all).toHaveLength(500);
    expect(all[0]).toBe('line 10');
  });
  expect(store.getState().messages.slice(-1)).toEqual(['line 509']);
});

describe('what getState handed out stays as it was', () => {
  it('when the batch goes on appending to the story it read', () => {
    const store = createClientStore();
    let kept: readonly string[] = [];
    store.batch(() => {
      store.dispatch(addMessage('first'));
      store.dispatch(addMessage('second'));
      kept = store.getState().messages;
      store.dispatch(addMessage('after one'));
      store.dispatch(addMessage('after two'));
    });
    expect(kept).toEqual(['first', 'second']);
    expect(store.getState().messages).toEqual(['first', 'second', 'after one', 'after two']);
  });
});

describe('the fast path itself (only with in-place growth on)', () => {
  it.runIf(storeDefaults.inPlace)('a batch nobody reads copies the story once and then grows that copy', () => {
    const seen: unknown[] = [];
    const messages: typeof messagesReducer = Object.assign(
      (state: readonly string[] | undefined, action: { type: string }, growth?: unknown) => {
        seen.push(state);
        return messagesReducer(state, action, growth);
      },
      { handles: messagesReducer.handles },
    );
    const store = createClientStore({ sliceReducers: { messages } });
    seen.length = 0;
    store.batch(() => {
      for (let i = 0; i < 4; i++) store.dispatch(addMessage(`line ${i}`));
    });
    // The first line copies the frozen empty story; the three after it find that copy.
    expect(seen).toHaveLength(4);
    expect(new Set(seen.slice(1)).size).toBe(1);
    expect(store.getState().messages).toEqual(['line 0', 'line 1', 'line 2', 'line 3']);
  });
});

describe('middleware', () => {
  const story = (store: ReturnType<typeof createClientStore>) => {
    store.dispatch(addMessage('outside'));
    store.batch(() => {
      store.dispatch(addMessage('inside'));
      store.dispatch(updateCharacter({ name: 'Ori' }));
      store.dispatch(addChatMessage('Ori: hi'));
      store.dispatch(((dispatch: (a: object) => unknown) => dispatch(addMessage('thunk'))) as never);
    });
  };

  it('that names no types sees every action, inside a batch and out, thunks\' actions included', () => {
    const seen: string[] = [];
    const store = createClientStore({ chatClock: fixedClock, middleware: [{ middleware: () => (next) => (action) => (seen.push((action as { type: string }).type), next(action)) }] });
    story(store);
    expect(seen).toEqual(['ADD_MESSAGE', 'ADD_MESSAGE', 'UPDATE_CHARACTER', 'ADD_CHAT_MESSAGE', 'ADD_MESSAGE']);
    // It comes after the store's own: the chat line it saw already had its record.
    expect(store.getState().chat.messages).toHaveLength(1);
  });

  it('that names its types sees exactly those, and what it changes reaches the reducers', () => {
    const seen: string[] = [];
    const store = createClientStore({
      middleware: [
        {
          types: ['ADD_MESSAGE'],
          middleware: () => (next) => (action) => {
            const a = action as { type: string; message: string };
            seen.push(a.message);
            return next({ ...a, message: a.message.toUpperCase() });
          },
        },
      ],
    });
    story(store);
    expect(seen).toEqual(['outside', 'inside', 'thunk']);
    expect(store.getState().messages).toEqual(['OUTSIDE', 'INSIDE', 'THUNK']);
  });
});

describe('a held write', () => {
  const card = (v: string) => `\u0001CARD{"id":1,"v":"${v}"}`;
  type Store = ReturnType<typeof createClientStore>;
  /** Holds a write of the card's entry, then lets `after` do what could tell it was held. */
  const heldThen = (store: Store, after: () => readonly string[] | void) => {
    store.dispatch(addMessage(card('old')));
    let seen: readonly string[] | void = undefined;
    store.batch(() => {
      store.hold('UPDATE_STORY_CARD', () => store.dispatch(updateStoryCard(1, card('new'))));
      seen = after();
    });
    return { seen, story: store.getState().messages };
  };

  // With in-place growth off these hold nothing: the write is made at once, and they pass as well.
  it.each([
    ['a look', (s: Store) => s.look((l) => l.storyTail(5)), [card('new')], [card('new')]],
    ['getState', (s: Store) => s.getState().messages, [card('new')], [card('new')]],
    // The reducers get the held write first, as it was made first.
    ['another action', (s: Store) => void s.dispatch(updateStoryCard(1, card('later'))), undefined, [card('later')]],
    ['the end of the batch', () => undefined, undefined, [card('new')]],
  ])('is written before %s', (_name, after, seen, story) => {
    const store = createClientStore();
    expect(heldThen(store, () => after(store))).toEqual({ seen, story });
  });

  it.runIf(storeDefaults.inPlace)('waits for the outermost batch to end, and its subscribers hear once (only with in-place growth on)', () => {
    const store = createClientStore();
    const heard = vi.fn();
    store.subscribe(heard);
    const write = vi.fn(() => void store.dispatch(addMessage('held')));
    store.batch(() => {
      store.batch(() => store.hold('UPDATE_STORY_CARD', write));
      expect(write).not.toHaveBeenCalled();
    });
    expect(write).toHaveBeenCalledTimes(1);
    expect(heard).toHaveBeenCalledTimes(1);
    expect(store.getState().messages).toEqual(['held']);
  });

  it.each([
    ['outside a batch', {}, false],
    ['with in-place growth off', { inPlace: false }, true],
    ['of a type a middleware acts on', { middleware: [{ types: ['UPDATE_STORY_CARD'], middleware: () => (next: (a: unknown) => unknown) => next }] }, true],
  ])('is written at once %s', (_name, options, inBatch) => {
    const store = createClientStore(options as never);
    const write = vi.fn();
    const hold = () => store.hold('UPDATE_STORY_CARD', write);
    if (inBatch) store.batch(() => (hold(), expect(write).toHaveBeenCalledTimes(1)));
    else hold();
    expect(write).toHaveBeenCalledTimes(1);
  });
});
