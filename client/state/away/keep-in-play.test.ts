import { afterEach, describe, expect, it, vi } from 'vitest';
import { updateCharacter } from '../actions.ts';
import { setCurrent } from '../slices/dialog.ts';
import { createClientStore } from '../store.ts';
import { keepInPlay } from './keep-in-play.ts';
import { RESUME_PASS_KEY } from './restart-resume.ts';
import { memoryStorage, sourceOf } from './test-fakes.ts';

const PASS = 'c'.repeat(64);

function setup() {
  const store = createClientStore();
  const session = memoryStorage();
  const chat: string[] = [];
  const keep = keepInPlay({
    store,
    document,
    sendChat: (text) => chat.push(text),
    sendResponse: () => {},
    reload: () => {},
    device: { userAgent: 'iPhone' },
    local: sourceOf(memoryStorage()),
    session: sourceOf(session),
  });
  return { store, keep, session, chat };
}

const setHidden = (hidden: boolean) => {
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
};

afterEach(() => {
  Reflect.deleteProperty(document, 'visibilityState');
});

describe('the keep-in-play objects on a real store', () => {
  it('a new character name read from the store voids the pass of the old one', () => {
    const { store, keep, session } = setup();
    store.dispatch(updateCharacter({ name: 'Thalion' }));
    keep.restart.line(`TALVANE_RESUME:${PASS}`);
    store.dispatch(updateCharacter({ name: 'Thalion' }));
    expect(session.getItem(RESUME_PASS_KEY)).toBe(PASS);
    store.dispatch(updateCharacter({ name: 'Mirel' }));
    expect(session.getItem(RESUME_PASS_KEY)).toBeNull();
  });

  it('the page hiding reaches the away logic; a connection dialog clears the realm’s support', () => {
    const { store, keep, chat } = setup();
    store.dispatch(updateCharacter({ name: 'Thalion' }));
    store.dispatch({ type: 'ACTIVATE_CHAT' });
    keep.away.supported();
    setHidden(true);
    expect(chat).toEqual(['/afk background']);
    setHidden(false);
    expect(chat).toEqual(['/afk background', '/back']);
    store.dispatch(setCurrent({ type: 'connectionFailed', data: null }));
    expect(keep.away.state.supported).toBe(false);
    setHidden(true);
    expect(chat).toEqual(['/afk background', '/back']);
  });

  it('a restart attempt takes down the scene of the game that ended', () => {
    vi.useFakeTimers();
    try {
      const { store, keep } = setup();
      keep.restart.bind({ resetReader: () => {}, reconnect: () => {} });
      store.dispatch(updateCharacter({ name: 'Thalion' }));
      store.dispatch({ type: 'STORY_BJ', bj: { you: '10h.7c', phase: 'play' } } as never);
      store.dispatch({ type: 'STORY_FORGE', forge: { pieces: [], phase: 'offer', chips: [] } } as never);
      keep.restart.line(`TALVANE_RESUME:${PASS}`);
      keep.restart.line('TALVANE_RESTARTING:1');
      expect(keep.restart.closed()).toBe(true);
      vi.advanceTimersByTime(1000);
      expect(store.getState().storyCard.bj).toBeUndefined();
      expect(store.getState().storyCard.forge).toBeUndefined();
    } finally {
      vi.useRealTimers();
    }
  });
});
