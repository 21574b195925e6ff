import { afterEach, describe, expect, it, vi } from 'vitest';
import { createSignInKeyStore, decidePlan, HOST_READ_LIMIT_MS, type KeptAccount, type SignInKeyStore } from './key-store.ts';
import { fakeHost, hostAcceptsList, keyOf, storedNames, type FakeHost } from './fake-host.ts';

const K = { a: keyOf('a'), b: keyOf('b'), c: keyOf('c'), d: keyOf('d'), e: keyOf('e'), f: keyOf('f') };
const doc = (accounts: unknown[], v: unknown = 2) => JSON.stringify({ v, accounts });
const rec = (name: string, key: string, used: number) => ({ name, key, used });

function setup(stored?: string, options: { single?: string; now?: () => number } = {}) {
  const host = fakeHost();
  if (stored !== undefined) host.lists.set('main', stored);
  if (options.single !== undefined) host.keys.set('main', options.single);
  let clock = 1000;
  const store = createSignInKeyStore({
    listStore: host.listStore,
    keyStore: host.keyStore,
    now: options.now ?? (() => ++clock),
  });
  return { host, store };
}

const names = (list: KeptAccount[]) => list.map((a) => a.name);

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('loading a realm list', () => {
  it.each([
    ['no document', undefined, undefined, [], null],
    ['v 1 is removed', doc([rec('frodo', K.a, 5)], 1), undefined, [], 'removed'],
    ['v 1 with a single key carries the key over', doc([rec('frodo', K.a, 5)], 1), K.b, [''], 'removed'],
    ['unreadable JSON with a single key', '{', K.b, [''], 'removed'],
    ['a bad single key is removed', undefined, 'hello', [], null],
    ['case twins keep the first met', doc([rec('Frodo', K.a, 1), rec('FRODO', K.b, 9)]), undefined, ['Frodo'], 'kept'],
    ['bad keys and names are skipped', doc([rec('x', 'ABC', 1), rec('tab\there', K.a, 2), { name: 3, key: K.b }, rec('sam', K.c, 3)]), undefined, ['sam'], 'kept'],
    ['sorted newest first and cut to five', doc([1, 2, 3, 4, 5, 6].map((n) => rec(`p${n}`, keyOf(String(n)), n))), undefined, ['p6', 'p5', 'p4', 'p3', 'p2'], 'kept'],
  ])('%s', async (_, stored, single, expected, docAfter) => {
    const { host, store } = setup(stored, { single });
    expect(names(await store.accounts('main'))).toEqual(expected);
    if (docAfter === 'removed') expect(host.lists.has('main')).toBe(false);
    if (docAfter === 'kept') expect(host.lists.get('main')).toBe(stored);
    if (single === 'hello') expect(host.keys.has('main')).toBe(false);
    if (single === K.b) expect((await store.accounts('main'))[0]).toEqual({ name: '', key: K.b, used: 0 });
  });

  it('reads a used time that is not a finite number as 0', async () => {
    const stored = JSON.stringify({ v: 2, accounts: [rec('frodo', K.a, 7), { name: 'sam', key: K.b, used: 'soon' }, { name: 'pip', key: K.c }] });
    const { store } = setup(stored);
    expect(await store.accounts('main')).toEqual([rec('frodo', K.a, 7), rec('sam', K.b, 0), rec('pip', K.c, 0)]);
  });

  it('counts a failed read as an empty list, and asks the host again next time', async () => {
    const { host, store } = setup(doc([rec('frodo', K.a, 1)]));
    host.failing = true;
    expect(await store.accounts('main')).toEqual([]);
    host.failing = false;
    expect(names(await store.accounts('main'))).toEqual(['frodo']);
  });

  it('acts as if there were no store for an unknown realm, and outside the desktop', async () => {
    const { host, store } = setup(doc([rec('frodo', K.a, 1)]));
    expect(await store.accounts('Main')).toEqual([]);
    expect(await store.keyFor('elsewhere')).toBeNull();
    expect(host.calls).toEqual([]);
    const browser = createSignInKeyStore({});
    expect(browser.enabled).toBe(false);
    expect(await browser.plan('main', 'open')).toEqual({ kind: 'password' });
    expect(browser.line(`TALVANE_SIGNIN_KEY:${K.a}:frodo`, 'main')).toBe(true);
    expect(await browser.keyFor('main')).toBeNull();
  });
});

describe('sign-in lines', () => {
  type Use = 'unset' | 'empty' | 'named';
  // The list before each line: an unnamed key, frodo and sam (frodo newest).
  const before = () => doc([rec('frodo', K.a, 30), rec('sam', K.b, 20), rec('', K.c, 10)]);

  async function withUse(use: Use) {
    const s = setup(before());
    if (use !== 'unset') {
      s.store.choose(use === 'named' ? 'SAM' : '');
      await s.store.keyFor('main'); // the key offered sets the account in use
    }
    return s;
  }

  async function after(store: SignInKeyStore) {
    return (await store.accounts('main')).map((a) => `${a.name}=${a.key[0]}`);
  }

  it.each<[string, string, Use, string[], string | null]>([
    // line, account in use, the list after (name=key digit), the key the next handshake offers
    ['named key', `TALVANE_SIGNIN_KEY:${K.d}:Merry`, 'unset', ['Merry=d', 'frodo=a', 'sam=b', '=c'], K.d],
    ['named key', `TALVANE_SIGNIN_KEY:${K.d}:Merry`, 'empty', ['Merry=d', 'frodo=a', 'sam=b'], K.d],
    ['named key', `TALVANE_SIGNIN_KEY:${K.d}:FRODO`, 'named', ['FRODO=d', 'sam=b', '=c'], K.d],
    ['unnamed key', `TALVANE_SIGNIN_KEY:${K.d}`, 'unset', ['=d'], K.d],
    ['unnamed key', `TALVANE_SIGNIN_KEY:${K.d}`, 'empty', ['=d', 'frodo=a', 'sam=b'], K.d],
    ['unnamed key', `TALVANE_SIGNIN_KEY:${K.d}`, 'named', ['sam=d', 'frodo=a', '=c'], K.d],
    ['failed', 'TALVANE_SIGNIN_FAILED', 'unset', ['frodo=a', 'sam=b', '=c'], null],
    ['failed', 'TALVANE_SIGNIN_FAILED', 'empty', ['frodo=a', 'sam=b'], null],
    ['failed', 'TALVANE_SIGNIN_FAILED', 'named', ['frodo=a', '=c'], null],
    ['forget all', 'TALVANE_SIGNIN_FORGET', 'unset', [], null],
    ['forget all', 'TALVANE_SIGNIN_FORGET', 'named', [], null],
    ['forget another', 'TALVANE_SIGNIN_FORGET:Frodo', 'named', ['sam=b', '=c'], K.b],
    ['forget the one in use', 'TALVANE_SIGNIN_FORGET:sam', 'named', ['frodo=a', '=c'], null],
    ['forget', 'TALVANE_SIGNIN_FORGET:sam', 'unset', ['frodo=a', '=c'], null],
    ['C1 name is ignored', `TALVANE_SIGNIN_KEY:${K.d}:bad\u0085name`, 'named', ['frodo=a', 'sam=b', '=c'], K.b],
    ['other line is ignored', 'TALVANE_SIGNIN_HELLO', 'named', ['frodo=a', 'sam=b', '=c'], K.b],
  ])('%s (%s) with the account in use %s', async (_, line, use, expected, offered) => {
    const { store } = await withUse(use);
    expect(store.line(line, 'main')).toBe(true);
    expect(await after(store)).toEqual(expected);
    // With nothing chosen and several kept, no key is guessed; that is the "unset" row's null.
    expect(await store.keyFor('main')).toBe(offered);
  });

  it('writes the lines in their order over a slow store, and reads wait for them', async () => {
    const { host, store } = setup();
    host.hold();
    store.line(`TALVANE_SIGNIN_KEY:${K.a}:frodo`, 'main');
    store.line(`TALVANE_SIGNIN_KEY:${K.b}:sam`, 'main');
    store.line('TALVANE_SIGNIN_FORGET:frodo', 'main');
    let read: string[] | null = null;
    void store.accounts('main').then((list) => (read = names(list)));
    for (let i = 0; i < 20; i++) {
      await Promise.resolve();
      host.release();
      host.hold();
    }
    host.release();
    await vi.waitFor(() => expect(read).toEqual(['sam']));
    expect(host.calls.filter((c) => c.startsWith('set') || c.startsWith('remove'))).toEqual(['set main', 'set main', 'set main']);
    expect(storedNames(host)).toEqual(['sam']);
  });

  it('removes the older single key after the first write', async () => {
    const { host, store } = setup(undefined, { single: K.a });
    store.line(`TALVANE_SIGNIN_KEY:${K.b}:frodo`, 'main');
    await store.accounts('main');
    expect(host.keys.has('main')).toBe(false);
    // No key was in use, so the carried-over unnamed record stays beside the new one.
    expect(storedNames(host)).toEqual(['frodo', '']);
  });

  it('forgets the realm list when the host refuses a write', async () => {
    const { host, store } = setup(doc([rec('frodo', K.a, 1)]));
    await store.accounts('main');
    host.failing = true;
    store.line(`TALVANE_SIGNIN_KEY:${K.b}:sam`, 'main');
    await store.accounts('main');
    host.failing = false;
    // The remove after the failure failed as well; the cache is gone, so the host is asked again.
    host.lists.delete('main');
    expect(await store.accounts('main')).toEqual([]);
  });

  it('drops the oldest accounts until the document fits the host limit, keeping the new one', async () => {
    // 63 letters of three bytes each: the longest name the client takes, 189 bytes.
    const longName = (n: number) => String.fromCodePoint(0x4e00 + n).repeat(63);
    const { host, store } = setup();
    for (let n = 1; n <= 6; n++) store.line(`TALVANE_SIGNIN_KEY:${keyOf(String(n))}:${longName(n)}`, 'main');
    const kept = await store.accounts('main');
    expect(kept[0].name).toBe(longName(6));
    expect(kept.length).toBeLessThan(5);
    expect(hostAcceptsList(host.lists.get('main')!)).toBe(true);
    expect(storedNames(host)).toEqual(names(kept));
  });

  it('records a switch line even without a store, until it is taken', () => {
    for (const store of [createSignInKeyStore({}), setup().store]) {
      expect(store.line('TALVANE_SIGNIN_SWITCH:Frodo\r\n', null)).toBe(true);
      expect(store.switching()).toBe(true);
      expect(store.takeSwitch()).toBe('Frodo');
      expect(store.switching()).toBe(false);
      expect(store.takeSwitch()).toBeUndefined();
      expect(store.line('TALVANE_RESUME:x', 'main')).toBe(false);
    }
  });
});

describe('keyFor', () => {
  it.each<[string, unknown[], string | null | undefined, string | null]>([
    ['unset with one record', [rec('frodo', K.a, 1)], undefined, K.a],
    ['unset with two records', [rec('frodo', K.a, 1), rec('sam', K.b, 2)], undefined, null],
    ['chosen in another case', [rec('frodo', K.a, 1), rec('sam', K.b, 2)], 'SAM', K.b],
    ['chosen but not kept', [rec('frodo', K.a, 1)], 'merry', null],
    ['none chosen', [rec('frodo', K.a, 1)], null, null],
    ['nothing kept', [], undefined, null],
  ])('%s', async (_, accounts, chosen, expected) => {
    const { store } = setup(doc(accounts));
    if (chosen !== undefined) store.choose(chosen);
    expect(await store.keyFor('main')).toBe(expected);
  });

  it('offers no key after the chosen account is forgotten, or after signing out', async () => {
    const { store } = setup(doc([rec('frodo', K.a, 1), rec('sam', K.b, 2)]));
    store.choose('frodo');
    await store.forget('main', 'FRODO');
    expect(await store.keyFor('main')).toBeNull();
    store.choose('sam');
    await store.signOut('main');
    expect(await store.accounts('main')).toEqual([]);
    store.choose('sam');
    expect(await store.keyFor('main')).toBeNull();
  });

  it('gives up on a host that does not answer, and offers no key', async () => {
    vi.useFakeTimers();
    const { host, store } = setup(doc([rec('frodo', K.a, 1)]));
    host.hold();
    const key = store.keyFor('main');
    await vi.advanceTimersByTimeAsync(HOST_READ_LIMIT_MS);
    expect(await key).toBeNull();
    // The late answer does not make the connection think a key signed in.
    host.release();
    await vi.advanceTimersByTimeAsync(0);
    store.line('TALVANE_SIGNIN_FAILED', 'main');
    host.hold();
    host.release();
    vi.useRealTimers();
    expect(names(await store.accounts('main'))).toEqual(['frodo']);
  });
});

describe('the sign-in plan', () => {
  const list = (...ns: string[]) => ns.map((n, i) => rec(n, keyOf(String(i + 1)), 100 - i));
  it.each<[string, KeptAccount[], 'open' | 'switch', string | undefined, unknown]>([
    ['open, nothing kept', [], 'open', undefined, { kind: 'password' }],
    ['open, one kept', list('frodo'), 'open', undefined, { kind: 'one', name: 'frodo' }],
    ['open, one unnamed', list(''), 'open', undefined, { kind: 'one', name: '' }],
    ['open, two kept', list('frodo', 'sam'), 'open', undefined, { kind: 'ask', request: { reason: 'open', names: ['frodo', 'sam'] } }],
    ['switch from the only named', list('frodo', ''), 'switch', 'FRODO', { kind: 'password' }],
    ['switch offers the others', list('frodo', 'sam', ''), 'switch', 'frodo', { kind: 'ask', request: { reason: 'switch', names: ['sam'], leaving: 'frodo' } }],
    ['switch from an unknown name', list('frodo'), 'switch', undefined, { kind: 'ask', request: { reason: 'switch', names: ['frodo'], leaving: undefined } }],
  ])('%s', (_, accounts, reason, leaving, expected) => {
    expect(decidePlan(accounts, reason, leaving)).toEqual(expected);
  });

  it('lists newest first whatever the order given', () => {
    expect(decidePlan([rec('old', K.a, 1), rec('new', K.b, 2)], 'open')).toMatchObject({ request: { names: ['new', 'old'] } });
  });

  it.each<[string, string[], string | null, string | null]>([
    ['one kept: chosen without asking', ['frodo'], 'unused', K.a],
    ['two kept: the picked one', ['frodo', 'sam'], 'sam', K.b],
    ['two kept: "Another account"', ['frodo', 'sam'], null, null],
  ])('carrying it out: %s', async (_, kept, pick, key) => {
    const host = fakeHost();
    host.lists.set('main', doc(kept.map((n, i) => rec(n, i === 0 ? K.a : K.b, 10 - i))));
    const ask = vi.fn(async () => pick);
    const store = createSignInKeyStore({ listStore: host.listStore, keyStore: host.keyStore, ask });
    await store.carryOut('main', 'open');
    expect(ask).toHaveBeenCalledTimes(kept.length > 1 ? 1 : 0);
    expect(await store.keyFor('main')).toBe(key);
  });

  it('chooses none when the plan fails or the host does not answer', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.useFakeTimers();
    const host = fakeHost();
    host.lists.set('main', doc([rec('frodo', K.a, 1)]));
    const failing = createSignInKeyStore({ listStore: host.listStore, ask: () => Promise.reject(new Error('gone')) });
    failing.choose('frodo');
    host.hold();
    const planned = failing.carryOut('main', 'open');
    await vi.advanceTimersByTimeAsync(HOST_READ_LIMIT_MS);
    await planned;
    host.release();
    vi.useRealTimers();
    expect(await failing.keyFor('main')).toBeNull();
  });
});
