import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createAway, isPhoneLike, type AwayView } from './away.ts';
import { AWAY_LOGIN_KEY, AWAY_RESUME_KEY } from './keys.ts';
import { memoryStorage, sourceOf } from './test-fakes.ts';

const T0 = Date.UTC(2030, 0, 1);
const PHONE = { userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile Safari/537.36' };
const DESKTOP = { userAgent: 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15', platform: 'Linux x86_64', maxTouchPoints: 0 };

describe('phone-like devices', () => {
  it.each([
    { device: PHONE, phone: true },
    { device: { userAgent: 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0)' }, phone: true },
    { device: { userAgent: 'something MOBILE' }, phone: true },
    { device: { userAgent: 'Mozilla/5.0 (Macintosh)', platform: 'MacIntel', maxTouchPoints: 5 }, phone: true },
    { device: { userAgent: 'Mozilla/5.0 (Macintosh)', platform: 'MacIntel', maxTouchPoints: 0 }, phone: false },
    { device: DESKTOP, phone: false },
    { device: {}, phone: false },
  ])('$device.userAgent / $device.platform → $phone', ({ device, phone }) => {
    expect(isPhoneLike(device)).toBe(phone);
  });
});

function setup(device = PHONE) {
  const state: AwayView = { dialog: {}, chat: { active: true }, character: { name: 'Thalion' } };
  const listeners: (() => void)[] = [];
  const chat: string[] = [];
  let reloads = 0;
  const local = memoryStorage({ [AWAY_LOGIN_KEY]: JSON.stringify({ account: 'elwen', passkey: true }) });
  const session = memoryStorage();
  const away = createAway({
    getState: () => state,
    subscribe: (l) => listeners.push(l),
    sendChat: (text) => chat.push(text),
    reload: () => reloads++,
    device,
    local: sourceOf(local),
    session: sourceOf(session),
  });
  const change = (next: Partial<AwayView>) => {
    Object.assign(state, next);
    for (const l of listeners) l();
  };
  return { away, chat, change, session, reloads: () => reloads };
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(T0);
});
afterEach(() => vi.useRealTimers());

describe('away in the background', () => {
  it('a desktop sends nothing when hidden and shown', () => {
    const h = setup(DESKTOP);
    h.away.supported();
    h.away.visibility(true);
    h.away.visibility(false);
    expect(h.chat).toEqual([]);
  });

  it('nothing is sent before the realm announces that it supports being away', () => {
    const h = setup();
    h.away.visibility(true);
    h.away.visibility(false);
    expect(h.chat).toEqual([]);
  });

  it('a phone hidden twice sends one "/afk background"; shown, one "/back"; the character is let go 30 s later', () => {
    const h = setup();
    h.away.supported();
    h.away.visibility(true);
    h.away.visibility(true);
    expect(h.chat).toEqual(['/afk background']);
    expect(h.away.keptCharacter()).toBe('Thalion');
    expect(h.away.state.hiddenAt).toBe(T0);
    h.away.visibility(false);
    h.away.visibility(false);
    expect(h.chat).toEqual(['/afk background', '/back']);
    vi.advanceTimersByTime(29_999);
    expect(h.away.keptCharacter()).toBe('Thalion');
    vi.advanceTimersByTime(1);
    expect(h.away.keptCharacter()).toBeNull();
  });

  it('closed while hidden: nothing is sent on return and the character stays kept for "Continue as"', () => {
    const h = setup();
    h.away.supported();
    h.away.visibility(true);
    h.change({ dialog: { type: 'connectionClosed' }, chat: { active: false } });
    expect(h.away.state.supported).toBe(false);
    h.away.visibility(false);
    expect(h.chat).toEqual(['/afk background']);
    vi.advanceTimersByTime(60_000);
    expect(h.away.keptCharacter()).toBe('Thalion');
  });

  it('the realm signing the character out keeps it; continuing writes the resume record and reloads', () => {
    const h = setup();
    h.away.signedOut();
    expect(h.away.keptCharacter()).toBe('Thalion');
    h.away.resumeAfterReload();
    expect(h.reloads()).toBe(1);
    expect(JSON.parse(h.session.getItem(AWAY_RESUME_KEY)!)).toEqual({ character: 'Thalion', account: 'elwen', passkey: true, at: T0 });
  });

  it('bringing back with no name only reloads', () => {
    const h = setup();
    h.change({ character: {} });
    h.away.bringBack();
    expect(h.reloads()).toBe(1);
    expect(h.session.getItem(AWAY_RESUME_KEY)).toBeNull();
  });
});
