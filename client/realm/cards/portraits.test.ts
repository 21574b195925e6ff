import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  hasNativeIdle,
  MAX_SLUGS,
  pickPortrait,
  portraitAddress,
  portraitState,
  preloadPortraits,
  readSlugs,
  resetPortraits,
  watchPortraits,
  type PreloadDeps,
} from './portraits.ts';

const ORIGIN = 'https://site.test';
const at = (key: string) => portraitAddress(ORIGIN, key);
const keyOf = (address: string) => address.slice(`${ORIGIN}/images/monsters/`.length, -'.webp'.length);

/** Pictures the page asked for, answered by the test: the browser's load and error events. */
class FakeImage {
  static made: FakeImage[] = [];
  onload: (() => void) | null = null;
  onerror: (() => void) | null = null;
  src = '';
  constructor() {
    FakeImage.made.push(this);
  }
}
const requested = () => FakeImage.made.map((i) => keyOf(i.src));
const answer = (key: string, ok: boolean) => {
  const image = FakeImage.made.find((i) => keyOf(i.src) === key)!;
  (ok ? image.onload : image.onerror)!();
};

beforeEach(() => {
  FakeImage.made = [];
  vi.stubGlobal('Image', FakeImage);
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
  resetPortraits();
});

describe('the portrait list', () => {
  it.each<[string, unknown, string[] | null]>([
    ['not an object', 'slugs', null],
    ['no list', { names: ['a'] }, null],
    ['a list that is not one', { slugs: 'a-troll' }, null],
    ['an empty list', { slugs: [] }, []],
    [
      'keys that could not be picture keys',
      { slugs: ['a-troll', '../secret', 'Orc', '', 'a--b', '-a', 7, null, 'x'.repeat(81), 'the-witch-king-of-angmar'] },
      ['a-troll', 'the-witch-king-of-angmar'],
    ],
  ])('%s', (_, reply, keys) => {
    expect(readSlugs(reply)).toEqual(keys);
  });

  it(`believes at most ${MAX_SLUGS} keys`, () => {
    const keys = readSlugs({ slugs: Array.from({ length: MAX_SLUGS + 50 }, (_, i) => `k${i}`) })!;
    expect(keys).toHaveLength(MAX_SLUGS);
    expect(keys.at(-1)).toBe(`k${MAX_SLUGS - 1}`);
  });
});

describe('picking a portrait', () => {
  it('shows a picture only once it has loaded, and tells the cards when it has', () => {
    const told = vi.fn();
    watchPortraits(told);
    expect(pickPortrait([at('a-troll')], keyOf)).toEqual({ address: at('a-troll'), shown: false });
    expect(portraitState(at('a-troll'))).toBe('loading');
    // Asking again while it loads starts no second load.
    pickPortrait([at('a-troll')], keyOf);
    expect(requested()).toEqual(['a-troll']);
    answer('a-troll', true);
    expect(told).toHaveBeenCalled();
    expect(pickPortrait([at('a-troll')], keyOf)).toEqual({ address: at('a-troll'), shown: true });
  });

  it('passes over a picture that failed, for the page’s life, to the next key', () => {
    pickPortrait([at('a-red-dragon'), at('red-dragon')], keyOf);
    answer('a-red-dragon', false);
    expect(portraitState(at('a-red-dragon'))).toBe('missing');
    expect(pickPortrait([at('a-red-dragon'), at('red-dragon')], keyOf)).toEqual({ address: at('red-dragon'), shown: false });
    answer('red-dragon', false);
    expect(pickPortrait([at('a-red-dragon'), at('red-dragon')], keyOf)).toEqual({ address: null, shown: false });
    expect(requested()).toEqual(['a-red-dragon', 'red-dragon']);
  });
});

function deps(reply: () => Promise<{ ok: boolean; json(): Promise<unknown> }>, over: Partial<PreloadDeps['win']> = {}) {
  const fetch = vi.fn(reply);
  const win: PreloadDeps['win'] = { setTimeout: ((fn: () => void, ms: number) => setTimeout(fn, ms)) as unknown as Window['setTimeout'], ...over };
  return { deps: { origin: ORIGIN, fetch, win } satisfies PreloadDeps, fetch };
}
const listing = (slugs: unknown) => () => Promise.resolve({ ok: true, json: () => Promise.resolve({ slugs }) });

describe('preloading the portraits', () => {
  it('reads the list once, then loads three at a time, each batch after the last has finished', async () => {
    vi.useFakeTimers();
    const { deps: d, fetch } = deps(listing(['a', 'b', 'c', 'd', 'e']));
    const running = preloadPortraits(d);
    void preloadPortraits(d);
    expect(fetch).toHaveBeenCalledTimes(1);
    expect(fetch).toHaveBeenCalledWith(`${ORIGIN}/monster-portraits.php`);
    await vi.advanceTimersByTimeAsync(1499);
    expect(requested()).toEqual([]);
    // No idle callbacks here: the next batch starts 200 ms on.
    await vi.advanceTimersByTimeAsync(200);
    expect(requested()).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(requested()).toEqual(['a', 'b', 'c']);
    await vi.advanceTimersByTimeAsync(1000);
    expect(requested()).toEqual(['a', 'b', 'c']);
    answer('a', true);
    answer('b', false);
    answer('c', true);
    await vi.advanceTimersByTimeAsync(200);
    expect(requested()).toEqual(['a', 'b', 'c', 'd', 'e']);
    answer('d', true);
    answer('e', true);
    await running;
    // Only listed keys are tried from now on; a listed one that failed stays failed.
    expect(pickPortrait([at('z'), at('b'), at('c')], keyOf)).toEqual({ address: at('c'), shown: true });
  });

  it('uses the browser’s own idle callback, but not a stand-in that runs at the next turn', async () => {
    const standIn = (cb: () => void) => setTimeout(cb, 0) as unknown as number;
    expect(hasNativeIdle({ setTimeout, requestIdleCallback: standIn } as PreloadDeps['win'])).toBe(false);

    vi.useFakeTimers();
    const idle: (() => void)[] = [];
    const requestIdleCallback = vi.fn((cb: () => void) => idle.push(cb));
    const nativeLooking = new Proxy(requestIdleCallback, {});
    const { deps: d } = deps(listing(['a']), { requestIdleCallback: nativeLooking });
    // A proxy of a function prints as native code, as the browser's own does.
    expect(hasNativeIdle(d.win)).toBe(true);
    void preloadPortraits(d);
    await vi.advanceTimersByTimeAsync(5000);
    expect(requested()).toEqual([]);
    idle.shift()!();
    await vi.advanceTimersByTimeAsync(0);
    expect(requested()).toEqual(['a']);
  });

  it('loads nothing ahead when the browser asks to save data, but still believes the list', async () => {
    vi.useFakeTimers();
    const { deps: d } = deps(listing(['a']), { navigator: { connection: { saveData: true } } as unknown as Navigator });
    await preloadPortraits(d);
    await vi.advanceTimersByTimeAsync(5000);
    expect(requested()).toEqual([]);
    expect(pickPortrait([at('z')], keyOf)).toEqual({ address: null, shown: false });
  });

  it.each<[string, () => Promise<{ ok: boolean; json(): Promise<unknown> }>]>([
    ['an unreachable site', () => Promise.reject(new TypeError('Failed to fetch'))],
    ['an error reply', () => Promise.resolve({ ok: false, json: () => Promise.resolve({ slugs: ['a'] }) })],
    ['a reply that is not JSON', () => Promise.resolve({ ok: true, json: () => Promise.reject(new SyntaxError('bad')) })],
    ['a reply without a list', listing(undefined)],
  ])('after %s, every picture key is tried', async (_, reply) => {
    const { deps: d } = deps(reply);
    await preloadPortraits(d).catch(() => undefined);
    expect(pickPortrait([at('z')], keyOf)).toEqual({ address: at('z'), shown: false });
  });
});
