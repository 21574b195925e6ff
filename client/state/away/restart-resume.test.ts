import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createRestartResume, RESUME_PASS_KEY, RESUME_SINCE_KEY, type ResumeNote } from './restart-resume.ts';
import { memoryStorage, sourceOf } from './test-fakes.ts';

const PASS = 'a'.repeat(64);
const PASS2 = 'b'.repeat(64);
const T0 = Date.UTC(2030, 0, 1);

function setup(initial: Record<string, string> = {}, name: string | null = 'Thalion') {
  // Added to the clock without firing timers: a page the system put to sleep.
  let slept = 0;
  const now = () => Date.now() + slept;
  const storage = memoryStorage(initial);
  const actions: string[] = [];
  const notes: (ResumeNote | null)[] = [];
  const link = { resets: 0, reconnects: [] as number[] };
  let character = name;
  const restart = createRestartResume({
    dispatch: (action) => {
      const a = action as { type: string; payload?: { type?: string } };
      actions.push(a.payload?.type ? `${a.type}:${a.payload.type}` : a.type);
    },
    characterName: () => character,
    notes: { show: (note) => notes.push(note), clear: () => notes.push(null) },
    storage: sourceOf(storage),
    now,
  });
  restart.bind({
    resetReader: () => link.resets++,
    reconnect: () => link.reconnects.push(now() - T0),
  });
  return {
    restart,
    storage,
    actions,
    notes,
    link,
    rename: (next: string | null) => {
      character = next;
      restart.characterChanged(next);
    },
    /** The current note, as the banner would show it. */
    note: () => notes.at(-1) ?? null,
    sleep: (ms: number) => (slept += ms),
  };
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(T0);
});
afterEach(() => vi.useRealTimers());

describe('restart resume waits', () => {
  it.each([
    { announced: 0, first: 1000 },
    { announced: 1, first: 1000 },
    { announced: 3, first: 3000 },
    { announced: 40, first: 15000 },
  ])('announced $announced s: first attempt after $first ms, then 1, 2, 3, 4, 5, 5 s', ({ announced, first }) => {
    const h = setup();
    h.restart.line(`TALVANE_RESUME:${PASS}`);
    h.restart.line(`TALVANE_RESTARTING:${announced}`);
    expect(h.restart.closed()).toBe(true);
    vi.advanceTimersByTime(first - 1);
    expect(h.link.reconnects).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(h.link.reconnects).toEqual([first]);
    expect(h.restart.resumeWith()).toBe(PASS);
    // Each attempt's socket fails again while the realm is still down.
    let at = first;
    for (const wait of [1000, 2000, 3000, 4000, 5000, 5000]) {
      expect(h.restart.closed()).toBe(true);
      vi.advanceTimersByTime(wait);
      at += wait;
      expect(h.link.reconnects.at(-1)).toBe(at);
    }
    expect(h.link.resets).toBe(7);
    expect(h.actions.slice(0, 4)).toEqual(['CLEAR_PLAYERS', 'CLEAR_BUTTONS', 'DEACTIVATE_CHAT', 'dialog/clear']);
  });

  it('gives up 90 s after the resume began: note, no character, the failed dialog, nothing stored', () => {
    const h = setup();
    h.restart.line(`TALVANE_RESUME:${PASS}`);
    h.restart.line('TALVANE_RESTARTING:5');
    h.restart.closed();
    for (let i = 0; i < 40 && h.restart.state.resuming; i++) {
      vi.advanceTimersByTime(5000);
      h.restart.closed();
    }
    expect(h.restart.state.resuming).toBe(false);
    expect(Math.max(...h.link.reconnects)).toBeLessThanOrEqual(90_000);
    expect(h.note()).toBe('gaveUp');
    expect(h.actions.slice(-2)).toEqual(['CLEAR_CHARACTER', 'dialog/setCurrent:connectionFailed']);
    expect(h.storage.entries()).toEqual({});
    expect(h.restart.resumeWith()).toBeNull();
    vi.advanceTimersByTime(12_000);
    expect(h.note()).toBeNull();
  });

  it('an attempt whose timer fires late (a sleeping page) gives up instead of connecting', () => {
    const h = setup({ [RESUME_PASS_KEY]: PASS, [RESUME_SINCE_KEY]: String(T0 - 89_000) });
    expect(h.restart.closed()).toBe(true);
    h.sleep(5000);
    vi.advanceTimersByTime(1000);
    expect(h.link.reconnects).toEqual([]);
    expect(h.note()).toBe('gaveUp');
  });

  it.each([
    { note: 'back' as const, line: `TALVANE_RESUME:${PASS2}`, ms: 3000 },
    { note: 'failed' as const, line: 'TALVANE_RESUME_FAILED', ms: 10_000 },
  ])('note $note lasts $ms ms after an attempt connected', ({ note, line, ms }) => {
    const h = setup();
    h.restart.line(`TALVANE_RESUME:${PASS}`);
    h.restart.line('TALVANE_RESTARTING:3');
    expect(h.note()).toBe('restarting');
    h.restart.closed();
    vi.advanceTimersByTime(3000);
    h.restart.closed();
    vi.advanceTimersByTime(1000);
    expect(h.note()).toBe('reconnecting');
    h.restart.line(line);
    expect(h.note()).toBe(note);
    expect(h.restart.state.resuming).toBe(false);
    vi.advanceTimersByTime(ms - 1);
    expect(h.note()).toBe(note);
    vi.advanceTimersByTime(1);
    expect(h.note()).toBeNull();
    expect(h.actions.includes('CLEAR_CHARACTER')).toBe(note === 'failed');
  });
});

type StateName = 'idle' | 'pass' | 'restarting' | 'resuming';
function into(state: StateName) {
  const h = setup();
  if (state !== 'idle') h.restart.line(`TALVANE_RESUME:${PASS}`);
  if (state === 'restarting' || state === 'resuming') h.restart.line('TALVANE_RESTARTING:5');
  if (state === 'resuming') h.restart.closed();
  h.actions.length = 0;
  return h;
}

describe('restart resume events by state', () => {
  // claimed: what the event returned (for shutdown and closed); stored: the pass and since keys after.
  const rows: { event: string; state: StateName; claimed?: boolean; pass: boolean; since: boolean; resuming: boolean }[] = [
    { event: 'shutdown', state: 'idle', claimed: false, pass: false, since: false, resuming: false },
    { event: 'shutdown', state: 'pass', claimed: false, pass: false, since: false, resuming: false },
    { event: 'shutdown', state: 'restarting', claimed: true, pass: true, since: false, resuming: false },
    { event: 'shutdown', state: 'resuming', claimed: true, pass: true, since: true, resuming: true },
    { event: 'closed', state: 'idle', claimed: false, pass: false, since: false, resuming: false },
    { event: 'closed', state: 'pass', claimed: false, pass: false, since: false, resuming: false },
    { event: 'closed', state: 'restarting', claimed: true, pass: true, since: true, resuming: true },
    { event: 'closed', state: 'resuming', claimed: true, pass: true, since: true, resuming: true },
    { event: 'handshake', state: 'idle', pass: false, since: false, resuming: false },
    { event: 'handshake', state: 'pass', pass: true, since: false, resuming: false },
    { event: 'handshake', state: 'resuming', pass: true, since: true, resuming: true },
    { event: 'leftRealm', state: 'pass', pass: false, since: false, resuming: false },
    { event: 'leftRealm', state: 'restarting', pass: true, since: false, resuming: false },
    { event: 'leftRealm', state: 'resuming', pass: true, since: true, resuming: true },
    { event: 'forget', state: 'pass', pass: false, since: false, resuming: false },
    { event: 'forget', state: 'resuming', pass: false, since: false, resuming: false },
    { event: 'rename', state: 'pass', pass: false, since: false, resuming: false },
    { event: 'rename', state: 'resuming', pass: false, since: false, resuming: true },
    { event: 'sameName', state: 'pass', pass: true, since: false, resuming: false },
    { event: 'failed', state: 'pass', pass: false, since: false, resuming: false },
    { event: 'failed', state: 'resuming', pass: false, since: false, resuming: false },
    { event: 'garbledPass', state: 'pass', pass: true, since: false, resuming: false },
  ];
  it.each(rows)('$event while $state', ({ event, state, claimed, pass, since, resuming }) => {
    const h = into(state);
    let result: boolean | undefined;
    if (event === 'shutdown') result = h.restart.shutdown();
    else if (event === 'closed') result = h.restart.closed();
    else if (event === 'handshake') h.restart.handshake();
    else if (event === 'leftRealm') h.restart.leftRealm();
    else if (event === 'forget') h.restart.forget();
    else if (event === 'rename') h.rename('Thalionwen');
    else if (event === 'sameName') h.rename('Thalion');
    else if (event === 'failed') h.restart.line('TALVANE_RESUME_FAILED');
    else if (event === 'garbledPass') h.restart.line('TALVANE_RESUME:xyz');
    expect(result).toBe(claimed);
    expect(h.storage.getItem(RESUME_PASS_KEY) !== null).toBe(pass);
    expect(h.storage.getItem(RESUME_SINCE_KEY) !== null).toBe(since);
    expect(h.restart.state.resuming).toBe(resuming);
    expect(h.restart.resumeWith()).toBe(resuming && pass ? PASS : null);
  });

  it('a handshake while resuming without a pass ends the resume, removes the note and clears the character', () => {
    const h = into('idle');
    h.restart.line('TALVANE_RESTARTING:2');
    expect(h.restart.closed()).toBe(true);
    vi.advanceTimersByTime(2000);
    h.restart.handshake();
    expect(h.restart.state.resuming).toBe(false);
    expect(h.note()).toBeNull();
    expect(h.actions.at(-1)).toBe('CLEAR_CHARACTER');
  });

  it('a refused resume clears the character only when it was resuming', () => {
    const h = into('resuming');
    h.restart.line('TALVANE_RESUME_FAILED');
    expect(h.actions).toEqual(['CLEAR_CHARACTER']);
    expect(h.note()).toBe('failed');
  });
});

describe('restart resume at page load', () => {
  it.each([
    { name: 'valid pass, fresh since', pass: PASS, since: String(T0 - 10_000), resuming: true, keys: [RESUME_PASS_KEY, RESUME_SINCE_KEY] },
    { name: 'valid pass, since 90 s old', pass: PASS, since: String(T0 - 90_000), resuming: false, keys: [RESUME_PASS_KEY] },
    { name: 'valid pass, since in the future', pass: PASS, since: String(T0 + 60_000), resuming: false, keys: [RESUME_PASS_KEY] },
    { name: 'valid pass, garbage since', pass: PASS, since: '12abc', resuming: false, keys: [RESUME_PASS_KEY] },
    { name: 'valid pass, no since', pass: PASS, since: undefined, resuming: false, keys: [RESUME_PASS_KEY] },
    { name: 'invalid pass, fresh since', pass: 'A'.repeat(64), since: String(T0 - 10_000), resuming: false, keys: [] },
    { name: 'short pass', pass: 'ab', since: undefined, resuming: false, keys: [] },
  ])('$name', ({ pass, since, resuming, keys }) => {
    const initial: Record<string, string> = { [RESUME_PASS_KEY]: pass };
    if (since !== undefined) initial[RESUME_SINCE_KEY] = since;
    const h = setup(initial);
    expect(h.restart.state.resuming).toBe(resuming);
    expect(h.restart.resumeWith()).toBe(resuming ? PASS : null);
    expect(Object.keys(h.storage.entries()).sort()).toEqual(keys.sort());
    if (resuming) expect(h.restart.state).toMatchObject({ attempt: 1, startedAt: T0 - 10_000 });
  });

  it('a reload while resuming carries on with the back-off of a second attempt and the same limit', () => {
    const h = setup({ [RESUME_PASS_KEY]: PASS, [RESUME_SINCE_KEY]: String(T0 - 85_000) });
    expect(h.restart.closed()).toBe(true);
    vi.advanceTimersByTime(1000);
    expect(h.link.reconnects).toEqual([1000]);
    h.restart.closed();
    vi.advanceTimersByTime(2000);
    h.restart.closed();
    vi.advanceTimersByTime(3000);
    expect(h.note()).toBe('gaveUp');
  });

  it('storage that refuses every call is treated as empty and play goes on', () => {
    const storage = memoryStorage();
    storage.broken = true;
    const restart = createRestartResume({ dispatch: () => {}, characterName: () => 'Ori', notes: { show() {}, clear() {} }, storage: sourceOf(storage) });
    restart.line(`TALVANE_RESUME:${PASS}`);
    restart.line('TALVANE_RESTARTING:1');
    expect(restart.closed()).toBe(true);
    expect(restart.resumeWith()).toBe(PASS);
  });
});
