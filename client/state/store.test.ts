import { describe, expect, it, vi } from 'vitest';
import {
  ActionType,
  activateChat,
  addChatMessage,
  addMessage,
  addPlayer,
  addReaction,
  clearCharacter,
  mentioned,
  setButtons,
  updateCharacter,
} from './actions.ts';
import { makeChatRecord } from './chat-record.ts';
import { getCurrent, getPasskeyRequest, getOpenPage, selectUiStyle } from './readers.ts';
import {
  clear,
  dialogActions,
  setCurrent,
  setEncounter,
  setMfaSetupUri,
  setOpenPage,
  setPasskeyRequest,
  setRiddle,
  setSmoke,
} from './slices/dialog.ts';
import { updateSettings } from './slices/settings.ts';
import { SLICE_NAMES, createClientStore, rootReducer, sliceReducers, type ChatClock } from './store.ts';

const fixedClock: ChatClock = { now: () => 0, format: () => 'then' };

describe('the store', () => {
  it('starts with the fifteen slices at their initial values', () => {
    const state = createClientStore({ settings: { realm: 'main', equipmentIcons: 'modern' } }).getState();
    expect(SLICE_NAMES).toHaveLength(15);
    expect(state).toEqual({
      buttons: ['', '', '', '', '', '', '', ''],
      chat: { messages: [], active: false, reactions: {}, mentionsUnread: 0, reactionOrder: [] },
      messages: [],
      character: {},
      players: [],
      compass: false,
      settings: { realm: 'main', equipmentIcons: 'modern' },
      realmClock: {},
      realmGoal: {},
      season: { weather: { name: 'none', strength: 0.6 }, fx: null },
      ravens: {
        unread: 0, list: [], buffer: [], loaded: false, open: false, to: '', result: '',
        caps: { delete: false, sent: false }, tab: 'in', sent: [], sentBuffer: [], sentLoaded: false,
      },
      signposts: [],
      deeds: {
        titles: {}, orders: {}, banners: {}, cards: [], buffer: [], loaded: false,
        bonus: { xp: 0, gold: 0, gear: 0 }, wearing: '', open: false, note: '',
      },
      storyCard: {},
      dialog: {},
    });
  });

  it('replaces only the slices an action changes', () => {
    const store = createClientStore();
    const before = store.getState();
    store.dispatch(addMessage('Hello'));
    const after = store.getState();
    expect(after).not.toBe(before);
    for (const name of SLICE_NAMES) {
      if (name === 'messages') expect(after[name]).not.toBe(before[name]);
      else expect(after[name]).toBe(before[name]);
    }
    store.dispatch({ type: 'NOBODY_KNOWS_THIS' });
    expect(store.getState()).toBe(after);
  });

  it('gives every chat line a running id and the store clock time', () => {
    const store = createClientStore({ chatClock: fixedClock });
    for (let i = 0; i < 1002; i++) store.dispatch(addChatMessage(`(2) - Ori: ${i}`));
    const messages = store.getState().chat.messages;
    expect(messages).toHaveLength(1000);
    expect(messages[0]).toEqual({ channel: 2, name: 'Ori', text: '2', raw: 'Ori: 2', id: 3, timestamp: 'then' });
    expect(messages[999].id).toBe(1002);
  });

  it('notifies once per batch, and at once outside one', () => {
    const store = createClientStore();
    const listener = vi.fn();
    store.subscribe(listener);
    store.batch(() => {
      store.dispatch(addMessage('a'));
      store.batch(() => store.dispatch(addMessage('b')));
      store.dispatch(updateCharacter({ name: 'Ori' }));
      expect(listener).not.toHaveBeenCalled();
    });
    expect(listener).toHaveBeenCalledTimes(1);
    store.dispatch(clearCharacter());
    expect(listener).toHaveBeenCalledTimes(2);
    store.batch(() => {});
    expect(listener).toHaveBeenCalledTimes(2);
  });

  it('still notifies after a batch that threw, and a failing listener does not silence the others', () => {
    const store = createClientStore();
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const good = vi.fn();
    store.subscribe(() => {
      throw new Error('broken screen');
    });
    const unsubscribe = store.subscribe(good);
    expect(() =>
      store.batch(() => {
        store.dispatch(addMessage('a'));
        throw new Error('handler');
      }),
    ).toThrow('handler');
    expect(good).toHaveBeenCalledTimes(1);
    unsubscribe();
    store.dispatch(addMessage('b'));
    expect(good).toHaveBeenCalledTimes(1);
    expect(error).toHaveBeenCalled();
    error.mockRestore();
  });
});

describe('dialog slice', () => {
  const passkey = { purpose: 'login' as const, ticket: 'a'.repeat(64) };

  it('clear keeps a pending passkey request and an open page, and nothing else', () => {
    const store = createClientStore();
    store.dispatch(setCurrent({ type: 'error', data: 'The floor gives way' }));
    store.dispatch(setMfaSetupUri('otpauth://totp/x'));
    store.dispatch(setPasskeyRequest(passkey));
    store.dispatch(setRiddle({ seconds: 60, at: 1 }));
    store.dispatch(setSmoke({ mode: 'rings', round: 1, rounds: 3, target: 1250, millis: 0, at: 1 }));
    store.dispatch(setEncounter({ kind: 'ent' }));
    store.dispatch(setOpenPage('https://example.invalid/page'));
    store.dispatch(clear());
    const state = store.getState();
    expect(state.dialog).toEqual({ passkeyRequest: passkey, openPage: 'https://example.invalid/page' });
    expect(getCurrent(state)).toBeNull();
    expect(getPasskeyRequest(state)).toEqual(passkey);
    expect(getOpenPage(state)).toBe('https://example.invalid/page');
    const cleared = store.getState().dialog;
    store.dispatch(clear());
    expect(store.getState().dialog).toBe(cleared);
  });

  it('getCurrent gives the same record while the dialog stays', () => {
    const store = createClientStore();
    store.dispatch(setCurrent({ type: 'string', data: 'Your name?' }));
    const first = getCurrent(store.getState());
    store.dispatch(addMessage('line'));
    expect(getCurrent(store.getState())).toBe(first);
    expect(first).toEqual({ type: 'string', data: 'Your name?' });
  });

  it('settings/update replaces the settings', () => {
    const store = createClientStore({ settings: { uiStyle: 'legacy' } });
    store.dispatch(updateSettings({ uiStyle: 'terminal', weather: false }));
    expect(store.getState().settings).toEqual({ uiStyle: 'terminal', weather: false });
    expect(selectUiStyle(store.getState())).toBe('terminal');
    expect(updateSettings({}).type).toBe('settings/update');
  });
});

describe('changes within a batch', () => {
  it('never change what anyone has read, and give new values to what changed', () => {
    const store = createClientStore({ chatClock: fixedClock });
    store.dispatch(addMessage('before'));
    const start = store.getState();
    let seen!: ReturnType<typeof store.getState>;
    let seenStory: readonly string[] = [];
    store.batch(() => {
      for (let i = 0; i < 600; i++) store.dispatch(addMessage(`a${i}`));
      store.dispatch(addChatMessage('Ori: one'));
      store.dispatch(updateCharacter({ name: 'Ori', gold: '1' }));
      seen = store.getState();
      seenStory = seen.messages.slice();
      store.dispatch(addMessage('after the look'));
      store.dispatch(addChatMessage('Ori: two'));
      store.dispatch(updateCharacter({ gold: '2' }));
    });
    // What was read inside the batch is exactly as it was read.
    expect(seen.messages).toEqual(seenStory);
    expect(seen.chat.messages.map((m) => m.text)).toEqual(['one']);
    expect(seen.character).toEqual({ name: 'Ori', gold: '1' });
    const end = store.getState();
    for (const name of ['messages', 'chat', 'character'] as const) {
      expect(end[name]).not.toBe(seen[name]);
      expect(end[name]).not.toBe(start[name]);
    }
    expect(end.players).toBe(start.players);
    expect(end.messages).toHaveLength(500);
    expect(end.messages[499]).toBe('after the look');
    expect(start.messages).toEqual(['before']);
  });

  it('looking through `look` keeps the batch growing in place and gives the same answers', () => {
    const store = createClientStore();
    const lengths: number[] = [];
    store.batch(() => {
      for (let i = 0; i < 3; i++) {
        store.dispatch(addMessage(`line ${i}`));
        lengths.push(store.look((l) => l.storyTail(10).length));
      }
    });
    expect(lengths).toEqual([1, 2, 3]);
    expect(store.getState().messages).toEqual(['line 0', 'line 1', 'line 2']);
  });

  it('outside a batch every action gives new values', () => {
    const store = createClientStore();
    store.dispatch(addMessage('a'));
    const first = store.getState().messages;
    store.dispatch(addMessage('b'));
    expect(first).toEqual(['a']);
  });
});

describe('routing actions to slices', () => {
  const everyType = [...Object.values(ActionType), ...Object.values(dialogActions).map((m) => m.type), updateSettings.type];
  // A tree with something in every slice, and actions with plausible fields.
  const busy = (() => {
    const store = createClientStore({ chatClock: fixedClock, settings: { uiStyle: 'java' } });
    const actions = [
      setButtons(['A', 'B'], true), addChatMessage('Ori: hi'), addReaction('k', 'like', 'Ori'), mentioned('Ori'), activateChat(),
      addMessage('x'), updateCharacter({ name: 'Ori', realm: 2, realmName: 'Dale' }), addPlayer('Ori', 'F'),
      { type: 'UPDATE_REALM_CLOCK', data: { minute: 3 } }, { type: 'UPDATE_REALM_GOAL', data: { progress: 1 } },
      { type: 'SET_WEATHER', weather: { name: 'rain', strength: 1 } }, { type: 'RAVENS_OPEN', to: 'Ori' },
      { type: 'RAVEN_LINE', raven: { id: 1 } }, { type: 'SIGN_ADD', sign: { id: 1, x: 0, y: 0, author: 'a', text: 't' } },
      { type: 'DEEDS_OPEN' }, { type: 'DEED_CARD', card: { num: 1 } }, { type: 'STORY_CARD_OPEN', id: 3 },
      setCurrent({ type: 'error', data: 'x' }), setPasskeyRequest({ purpose: 'login', ticket: 'a'.repeat(64) }),
    ];
    for (const action of actions) store.dispatch(action);
    return store.getState();
  })();
  const fields = {
    buttons: [], compass: true, message: 'm', record: makeChatRecord('a: b', 9, 't'), key: 'k2', code: 'c', name: 'Nori', from: 'Ori',
    id: 1, data: { name: 'Nori' }, info: 'F', client: 'web', weather: { name: 'snow', strength: 1 }, fx: {}, unread: 4, raven: { id: 2 },
    to: 'Ori', caps: 'sent', tab: 'sent', sent: false, text: 't', sign: { id: 2 }, titles: {}, orders: {}, banners: {}, card: { num: 2 },
    bonus: { xp: 1, gold: 1, gear: 1 }, wearing: 'w', note: 'n', bj: {}, forge: {}, payload: { type: 'string', data: 'q' },
  };

  it.each(everyType)('%s leaves every slice that does not name it as it was', (type) => {
    const action = { ...fields, type };
    for (const name of SLICE_NAMES) {
      if (sliceReducers[name].handles?.includes(type)) continue;
      const reducer = sliceReducers[name] as (s: unknown, a: typeof action) => unknown;
      expect(reducer(busy[name], action), name).toBe(busy[name]);
    }
    // And the store asks exactly the slices that name it.
    expect(rootReducer(busy, action)).toEqual(
      Object.fromEntries(SLICE_NAMES.map((name) => [name, (sliceReducers[name] as (s: unknown, a: unknown) => unknown)(busy[name], action)])),
    );
  });

  it('asks a slice reducer that names no types about every action', () => {
    const seen: string[] = [];
    const store = createClientStore({
      sliceReducers: {
        signposts: (state = [], action) => {
          seen.push(action.type);
          return state;
        },
      },
    });
    store.dispatch(addMessage('a'));
    store.dispatch({ type: 'SOMETHING_NEW' });
    expect(seen).toEqual(expect.arrayContaining(['ADD_MESSAGE', 'SOMETHING_NEW']));
  });
});
