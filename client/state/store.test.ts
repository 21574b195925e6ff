import { describe, expect, it, vi } from 'vitest';
import { addChatMessage, addMessage, clearCharacter, updateCharacter } from './actions.ts';
import { getCurrent, getPasskeyRequest, getOpenPage, selectUiStyle } from './readers.ts';
import { clear, setCurrent, setEncounter, setMfaSetupUri, setOpenPage, setPasskeyRequest, setRiddle, setSmoke } from './slices/dialog.ts';
import { updateSettings } from './slices/settings.ts';
import { SLICE_NAMES, createClientStore, type ChatClock } from './store.ts';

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
