// A stand-in for the host's credential store in unit tests, holding values by the host's own
// rules: it refuses what the host refuses, so a document the real host would turn away fails
// here too.
import type { SigninKeyMembers, SigninKeysMembers } from '../link/host-bridge.ts';

const HEX64 = /^[0-9a-f]{64}$/;

/** The host's account-name rule: at most 63 characters, none below U+0020, none in U+007F to U+009F. */
export function hostAcceptsName(name: string): boolean {
  let count = 0;
  for (const ch of name) {
    count++;
    const c = ch.codePointAt(0)!;
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f)) return false;
  }
  return count <= 63;
}

/** The host's list rule, checked in its order. */
export function hostAcceptsList(doc: string): boolean {
  if (new TextEncoder().encode(doc).length > 1200) return false;
  let value: unknown;
  try {
    value = JSON.parse(doc);
  } catch {
    return false;
  }
  if (typeof value !== 'object' || value === null) return false;
  const { v, accounts } = value as { v?: unknown; accounts?: unknown };
  if (v !== 2 || /"v"\s*:\s*2\./.test(doc)) return false;
  if (!Array.isArray(accounts) || accounts.length > 5) return false;
  return accounts.every(
    (a) =>
      typeof a === 'object' &&
      a !== null &&
      typeof a.name === 'string' &&
      hostAcceptsName(a.name) &&
      typeof a.key === 'string' &&
      HEX64.test(a.key) &&
      typeof a.used === 'number',
  );
}

export interface FakeHost {
  lists: Map<string, string>;
  keys: Map<string, string>;
  listStore: SigninKeysMembers;
  keyStore: SigninKeyMembers;
  /** Every call in order, as "get main", "set main", "remove main", "key-get main"... */
  calls: string[];
  /** Makes every call wait until `release` is called (a keyring behind its prompt). */
  hold(): void;
  release(): void;
  /** Makes every call fail (no Secret Service). */
  failing: boolean;
}

export function fakeHost(): FakeHost {
  let held: (() => void)[] | null = null;
  const host: FakeHost = {
    lists: new Map(),
    keys: new Map(),
    calls: [],
    failing: false,
    hold() {
      held ??= [];
    },
    release() {
      const waiting = held ?? [];
      held = null;
      for (const go of waiting) go();
    },
    listStore: undefined as unknown as SigninKeysMembers,
    keyStore: undefined as unknown as SigninKeyMembers,
  };
  const call = <T>(name: string, realm: string, work: () => T): Promise<T> => {
    host.calls.push(`${name} ${realm}`);
    const run = () => {
      if (host.failing) throw new Error('No Secret Service');
      if (realm !== 'main' && realm !== 'test') throw new Error(`Unknown realm ${realm}`);
      return work();
    };
    if (held) {
      const queue = held;
      return new Promise<T>((resolve, reject) =>
        queue.push(() => {
          try {
            resolve(run());
          } catch (error) {
            reject(error);
          }
        }),
      );
    }
    return Promise.resolve().then(run);
  };
  host.listStore = {
    get: (realm) => call('get', realm, () => host.lists.get(realm) ?? null),
    set: (realm, doc) =>
      call('set', realm, () => {
        if (!hostAcceptsList(doc)) throw new Error('Not a list of sign-in keys.');
        host.lists.set(realm, doc);
        return null;
      }),
    remove: (realm) => call('remove', realm, () => host.lists.delete(realm) && null),
  };
  host.keyStore = {
    get: (realm) => call('key-get', realm, () => host.keys.get(realm) ?? null),
    set: (realm, key) =>
      call('key-set', realm, () => {
        if (!HEX64.test(key)) throw new Error('Not a sign-in key.');
        host.keys.set(realm, key);
        return null;
      }),
    remove: (realm) => call('key-remove', realm, () => host.keys.delete(realm) && null),
  };
  return host;
}

/** A sign-in key made from one hex digit, easy to tell apart in a failure. */
export const keyOf = (digit: string) => digit.repeat(64);

/** The names of a stored list document, in stored order. */
export function storedNames(host: FakeHost, realm = 'main'): string[] | null {
  const doc = host.lists.get(realm);
  return doc === undefined ? null : (JSON.parse(doc) as { accounts: { name: string }[] }).accounts.map((a) => a.name);
}
