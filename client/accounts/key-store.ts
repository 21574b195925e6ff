// The accounts this device stays signed in to, per realm, kept in the desktop's credential store
// through the host. Everything the host is asked goes through here: the realm's sign-in lines,
// the plan at start and on a switch, and the key the handshake offers.
import { isAccountName, parseSignInLine } from '../state/lines/session.ts';
import type { SigninKeyMembers, SigninKeysMembers } from '../link/host-bridge.ts';

export type KeptRealm = 'main' | 'test';

export interface KeptAccount {
  /** The empty text for a key kept without a name. */
  readonly name: string;
  readonly key: string;
  /** When the last key for it arrived, in milliseconds; 0 when unknown. */
  readonly used: number;
}

export type PickerReason = 'open' | 'switch';

export interface PickerRequest {
  readonly reason: PickerReason;
  /** The names to offer, newest first; the empty name stands for a key kept without one. */
  readonly names: readonly string[];
  /** The account being left, for a switch; undefined when the realm did not say. */
  readonly leaving?: string;
}

/** Shows the account picker; resolves with the chosen name, or null for "Another account". */
export type AskPicker = (request: PickerRequest) => Promise<string | null>;

export type SignInPlan =
  | { readonly kind: 'password' }
  | { readonly kind: 'one'; readonly name: string }
  | { readonly kind: 'ask'; readonly request: PickerRequest };

export const MAX_KEPT_ACCOUNTS = 5;
/** The host refuses a list document longer than this, in UTF-8 bytes. */
export const LIST_DOCUMENT_LIMIT = 1200;
/**
 * How long a read of the credential store may take before it counts as failed. A keyring
 * behind its unlock prompt would otherwise hold the start, or the handshake until the realm
 * gives up on it.
 */
export const HOST_READ_LIMIT_MS = 5000;

const SIGNIN_KEY = /^[0-9a-f]{64}$/;
const isKey = (value: unknown): value is string => typeof value === 'string' && SIGNIN_KEY.test(value);
const sameName = (a: string, b: string) => a.toLowerCase() === b.toLowerCase();
const isRealm = (realm: string | null | undefined): realm is KeptRealm => realm === 'main' || realm === 'test';
const newestFirst = (list: readonly KeptAccount[]) => [...list].sort((a, b) => b.used - a.used);

export interface SignInKeyStoreOptions {
  /** The bridge's list store; absent outside the desktop. */
  listStore?: SigninKeysMembers;
  /** The bridge's single-key store (the older storage), read only to carry a key over. */
  keyStore?: SigninKeyMembers;
  /** Shows the account picker; without one, a plan that would ask signs in with a password. */
  ask?: AskPicker;
  now?: () => number;
  readLimitMs?: number;
}

export interface SignInKeyStore {
  readonly enabled: boolean;
  accounts(realm: string): Promise<KeptAccount[]>;
  plan(realm: string, reason: PickerReason, leaving?: string): Promise<SignInPlan>;
  /** Carries out the plan: asks with the picker where it must, then chooses. A failed plan chooses none. */
  carryOut(realm: string, reason: PickerReason, leaving?: string): Promise<void>;
  /** A name, or null for none: the next handshake offers no key. */
  choose(name: string | null): void;
  keyFor(realm: string): Promise<string | null>;
  line(text: string, realm: string | null): boolean;
  takeSwitch(): string | undefined;
  switching(): boolean;
  forget(realm: string, name: string): Promise<void>;
  signOut(realm: string): Promise<void>;
}

/** The records of a stored list document that pass the client's rules, newest first; empty for anything else. */
export function parseListDocument(doc: unknown): KeptAccount[] {
  let value: unknown = doc;
  if (typeof doc === 'string') {
    try {
      value = JSON.parse(doc);
    } catch {
      return [];
    }
  }
  if (typeof value !== 'object' || value === null) return [];
  const { v, accounts } = value as { v?: unknown; accounts?: unknown };
  if (v !== 2 || !Array.isArray(accounts)) return [];
  const list: KeptAccount[] = [];
  for (const item of accounts) {
    if (typeof item !== 'object' || item === null) continue;
    const { name, key, used } = item as { name?: unknown; key?: unknown; used?: unknown };
    if (!isKey(key) || typeof name !== 'string') continue;
    if (name !== '' && !isAccountName(name)) continue;
    if (list.some((kept) => sameName(kept.name, name))) continue;
    list.push({ name, key, used: typeof used === 'number' && Number.isFinite(used) ? used : 0 });
  }
  return newestFirst(list).slice(0, MAX_KEPT_ACCOUNTS);
}

const utf8 = new TextEncoder();

/**
 * The list document for a list, newest first. The host refuses a document over its byte limit,
 * which would forget every kept account; long names in multi-byte letters can reach it, so the
 * oldest records give way until the document fits.
 */
export function encodeListDocument(list: readonly KeptAccount[]): { doc: string; kept: KeptAccount[] } {
  let kept = newestFirst(list).slice(0, MAX_KEPT_ACCOUNTS);
  for (;;) {
    const doc = JSON.stringify({ v: 2, accounts: kept.map(({ name, key, used }) => ({ name, key, used })) });
    if (kept.length <= 1 || utf8.encode(doc).length <= LIST_DOCUMENT_LIMIT) return { doc, kept };
    kept = kept.slice(0, -1);
  }
}

class TimedOut extends Error {
  constructor(what: string) {
    super(`${what} took too long`);
  }
}

function withinLimit<T>(work: Promise<T>, ms: number, what: string): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const limit = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new TimedOut(what)), ms);
  });
  return Promise.race([work, limit]).finally(() => clearTimeout(timer));
}

/** The plan for a list, by the rules for opening the app and for leaving an account. */
export function decidePlan(list: readonly KeptAccount[], reason: PickerReason, leaving?: string): SignInPlan {
  const sorted = newestFirst(list);
  if (reason === 'switch') {
    const names = sorted.map((a) => a.name).filter((n) => n !== '' && (leaving === undefined || !sameName(n, leaving)));
    return names.length > 0 ? { kind: 'ask', request: { reason, names, leaving } } : { kind: 'password' };
  }
  if (sorted.length === 0) return { kind: 'password' };
  if (sorted.length === 1) return { kind: 'one', name: sorted[0].name };
  return { kind: 'ask', request: { reason, names: sorted.map((a) => a.name) } };
}

export function createSignInKeyStore(options: SignInKeyStoreOptions = {}): SignInKeyStore {
  const { listStore, keyStore, ask } = options;
  const now = options.now ?? Date.now;
  const readLimit = options.readLimitMs ?? HOST_READ_LIMIT_MS;
  const cache = new Map<KeptRealm, Promise<KeptAccount[]>>();
  let queue: Promise<void> = Promise.resolve();
  /** undefined: unset; null: none. */
  let chosen: string | null | undefined;
  let inUse: string | undefined;
  let pendingSwitch: string | undefined;
  let switchPending = false;

  const read = <T>(work: Promise<T>, what: string) => withinLimit(work, readLimit, what);

  async function loadFromHost(realm: KeptRealm): Promise<KeptAccount[]> {
    if (!listStore) return [];
    let list: KeptAccount[] = [];
    try {
      const doc = await read(listStore.get(realm), 'Reading the kept accounts');
      list = parseListDocument(doc);
      if (doc !== null && doc !== undefined && list.length === 0) await listStore.remove(realm);
    } catch {
      list = [];
    }
    if (list.length === 0 && keyStore) {
      try {
        const single = await read(keyStore.get(realm), 'Reading the kept key');
        if (isKey(single)) list = [{ name: '', key: single, used: 0 }];
        else if (single !== null && single !== undefined) await keyStore.remove(realm);
      } catch {
        // the older storage is a convenience: without it the list stays empty
      }
    }
    return list;
  }

  function load(realm: KeptRealm): Promise<KeptAccount[]> {
    let loaded = cache.get(realm);
    if (!loaded) {
      loaded = loadFromHost(realm);
      cache.set(realm, loaded);
      // A load that failed is not kept: the next reader asks the host again.
      loaded.then((list) => {
        if (list.length === 0 && cache.get(realm) === loaded) cache.delete(realm);
      });
    }
    return loaded;
  }

  /** Waits for every queued write, then reads the realm's list. */
  const settledList = (realm: KeptRealm) => queue.then(() => load(realm));

  /**
   * Queues a change of the realm's list. `change` returns the new list, or the same list when
   * nothing changes (then nothing is stored). A list that cannot be written is forgotten.
   */
  function write(realm: KeptRealm, change: (list: KeptAccount[]) => KeptAccount[]): Promise<void> {
    const run = queue.then(async () => {
      if (!listStore) return;
      try {
        const current = await load(realm);
        const next = change(current);
        if (next === current) return;
        if (next.length > 0) {
          const { doc, kept } = encodeListDocument(next);
          cache.set(realm, Promise.resolve(kept));
          await listStore.set(realm, doc);
        } else {
          cache.set(realm, Promise.resolve([]));
          await listStore.remove(realm);
        }
        if (keyStore) await keyStore.remove(realm).catch(() => {});
      } catch (error) {
        console.error('The kept accounts could not be stored; this device forgets them:', error);
        cache.delete(realm);
        await listStore.remove(realm).catch(() => {});
      }
    });
    queue = run;
    return run;
  }

  const without = (list: KeptAccount[], name: string) => {
    const next = list.filter((a) => !sameName(a.name, name));
    return next.length === list.length ? list : next;
  };

  function handleLine(text: string, realm: KeptRealm): void {
    const event = parseSignInLine(text);
    switch (event.kind) {
      case 'key': {
        const { key, name } = event;
        const dropUnnamed = inUse === '';
        write(realm, (list) => [
          { name, key, used: now() },
          ...list.filter((a) => !sameName(a.name, name) && !(dropUnnamed && a.name === '')),
        ]);
        inUse = name;
        chosen = name;
        return;
      }
      case 'keyUnnamed': {
        const { key } = event;
        const account = inUse;
        write(realm, (list) => {
          if (account !== undefined && list.some((a) => sameName(a.name, account))) {
            return list.map((a) => (sameName(a.name, account) ? { name: a.name, key, used: now() } : a));
          }
          // The key is kept without a name, so only the empty name can find it again.
          if (account !== undefined && chosen === account) {
            chosen = '';
            if (inUse === account) inUse = '';
          }
          return [{ name: '', key, used: now() }];
        });
        chosen = account ?? '';
        if (account === undefined) inUse = '';
        return;
      }
      case 'failed': {
        const account = inUse;
        if (account !== undefined) write(realm, (list) => without(list, account));
        inUse = undefined;
        chosen = null;
        return;
      }
      case 'forgetAll':
        write(realm, (list) => (list.length === 0 ? list : []));
        inUse = undefined;
        chosen = null;
        return;
      case 'forget': {
        const { name } = event;
        write(realm, (list) => without(list, name));
        if (inUse !== undefined && sameName(inUse, name)) {
          inUse = undefined;
          chosen = null;
        }
        return;
      }
      default:
        return;
    }
  }

  async function plan(realm: string, reason: PickerReason, leaving?: string): Promise<SignInPlan> {
    if (!isRealm(realm) || !listStore) return { kind: 'password' };
    const list = await withinLimit(settledList(realm), readLimit, 'Loading the kept accounts');
    return decidePlan(list, reason, leaving);
  }

  async function keyFor(realm: string): Promise<string | null> {
    inUse = undefined;
    if (!isRealm(realm) || !listStore || chosen === null) return null;
    const wanted = chosen;
    let late = false;
    const pick = settledList(realm).then((list) => {
      if (late) return null;
      const record = wanted === undefined ? (list.length === 1 ? list[0] : undefined) : list.find((a) => sameName(a.name, wanted));
      if (!record) return null;
      inUse = record.name;
      return record.key;
    });
    try {
      return await withinLimit(pick, readLimit, 'Finding the kept key');
    } catch {
      late = true;
      return null;
    }
  }

  return {
    enabled: listStore !== undefined,
    accounts: (realm) => (isRealm(realm) && listStore ? settledList(realm).then((list) => [...list]) : Promise.resolve([])),
    plan,
    async carryOut(realm, reason, leaving) {
      try {
        const decided = await plan(realm, reason, leaving);
        if (decided.kind === 'password') chosen = null;
        else if (decided.kind === 'one') chosen = decided.name;
        else chosen = ask ? await ask(decided.request) : null;
      } catch (error) {
        console.error('The sign-in plan failed; signing in with a password:', error);
        chosen = null;
      }
    },
    choose(name) {
      chosen = name;
    },
    keyFor,
    line(text, realm) {
      if (!text.startsWith('TALVANE_SIGNIN')) return false;
      const event = parseSignInLine(text);
      if (event.kind === 'switch') {
        pendingSwitch = event.name;
        switchPending = true;
      } else if (listStore && isRealm(realm)) {
        handleLine(text, realm);
      }
      return true;
    },
    takeSwitch() {
      const name = pendingSwitch;
      pendingSwitch = undefined;
      switchPending = false;
      return name;
    },
    switching: () => switchPending,
    forget(realm, name) {
      if (typeof chosen === 'string' && sameName(chosen, name)) chosen = null;
      if (!isRealm(realm)) return Promise.resolve();
      return write(realm, (list) => without(list, name));
    },
    signOut(realm) {
      chosen = null;
      if (!isRealm(realm)) return Promise.resolve();
      return write(realm, (list) => (list.length === 0 ? list : []));
    },
  };
}
