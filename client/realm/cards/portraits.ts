// Portraits of the monsters and people on cards, from the game's web site. Which pictures exist
// and how each one loaded are kept for the life of the page: a picture that failed is never
// asked for again, and one list fetch serves every card.

export type LoadState = 'loading' | 'ok' | 'missing';

/** At most this many listed pictures are believed: the list comes from outside. */
export const MAX_SLUGS = 2000;
const PICTURE_KEY = /^[a-z0-9]+(?:-[a-z0-9]+)*$/;
const MAX_KEY_LENGTH = 80;

let index: Set<string> | null = null;
const states = new Map<string, LoadState>();
const watchers = new Set<() => void>();
let preloaded = false;

export function portraitAddress(origin: string, key: string): string {
  return `${origin}/images/monsters/${key}.webp`;
}

/** The picture keys a portrait list names: only keys that could be ours, at most 2,000. */
export function readSlugs(reply: unknown): string[] | null {
  if (typeof reply !== 'object' || reply === null) return null;
  const slugs = (reply as { slugs?: unknown }).slugs;
  if (!Array.isArray(slugs)) return null;
  const keys: string[] = [];
  for (const slug of slugs) {
    if (keys.length >= MAX_SLUGS) break;
    if (typeof slug === 'string' && slug.length <= MAX_KEY_LENGTH && PICTURE_KEY.test(slug)) keys.push(slug);
  }
  return keys;
}

export function portraitState(address: string): LoadState | undefined {
  return states.get(address);
}

/** Tells `watch` whenever a picture's state changes; returns the way to stop. */
export function watchPortraits(watch: () => void): () => void {
  watchers.add(watch);
  return () => watchers.delete(watch);
}

function setState(address: string, state: LoadState): void {
  states.set(address, state);
  for (const watch of watchers) watch();
}

/** Starts loading a picture once; its state follows the browser's answer. */
export function loadPortrait(address: string, makeImage: () => HTMLImageElement = () => new Image()): Promise<void> {
  if (states.has(address)) return Promise.resolve();
  states.set(address, 'loading');
  return new Promise((resolve) => {
    const image = makeImage();
    image.onload = () => {
      setState(address, 'ok');
      resolve();
    };
    image.onerror = () => {
      setState(address, 'missing');
      resolve();
    };
    image.src = address;
  });
}

/**
 * The picture to show for a card's keys (as addresses, in order): the first the list names
 * (any, while there is no list) that has not failed. It starts loading if it has not; `shown`
 * is set only once it has loaded.
 */
export function pickPortrait(addresses: readonly string[], keyOf: (address: string) => string): { address: string | null; shown: boolean } {
  for (const address of addresses) {
    if (index && !index.has(keyOf(address))) continue;
    const state = states.get(address);
    if (state === 'missing') continue;
    if (state === undefined) void loadPortrait(address);
    return { address, shown: states.get(address) === 'ok' };
  }
  return { address: null, shown: false };
}

export interface PreloadDeps {
  origin: string;
  fetch(url: string): Promise<{ ok: boolean; json(): Promise<unknown> }>;
  win: Pick<Window, 'setTimeout'> & { requestIdleCallback?: (callback: () => void) => number; navigator?: Navigator };
}

const BATCH = 3;
const FIRST_WAIT_MS = 1500;
const NO_IDLE_WAIT_MS = 200;

/** A browser's own idle callback; a stand-in that runs at the next turn does not count. */
export function hasNativeIdle(win: PreloadDeps['win']): boolean {
  const idle = win.requestIdleCallback;
  return typeof idle === 'function' && /\[native code\]/.test(Function.prototype.toString.call(idle));
}

/**
 * Reads the portrait list once per page and then, unless the browser asks to save data, loads
 * the listed pictures three at a time when the browser is idle. Failures are ignored: every
 * picture is then simply tried when a card needs it.
 */
export async function preloadPortraits(deps: PreloadDeps): Promise<void> {
  if (preloaded) return;
  preloaded = true;
  let keys: string[] | null = null;
  try {
    const reply = await deps.fetch(`${deps.origin}/monster-portraits.php`);
    if (reply.ok) keys = readSlugs(await reply.json());
  } catch {
    return;
  }
  if (!keys) return;
  index = new Set(keys);
  for (const watch of watchers) watch();
  const connection = (deps.win.navigator as { connection?: { saveData?: boolean } } | undefined)?.connection;
  if (connection?.saveData) return;
  const wait = (ms: number) => new Promise<void>((resolve) => deps.win.setTimeout(resolve, ms));
  const idle = () => (hasNativeIdle(deps.win) ? new Promise<void>((resolve) => deps.win.requestIdleCallback!(() => resolve())) : wait(NO_IDLE_WAIT_MS));
  await wait(FIRST_WAIT_MS);
  for (let at = 0; at < keys.length; at += BATCH) {
    await idle();
    await Promise.all(keys.slice(at, at + BATCH).map((key) => loadPortrait(portraitAddress(deps.origin, key))));
  }
}

/** Forgets everything; for tests, which each start a fresh page. */
export function resetPortraits(): void {
  index = null;
  states.clear();
  watchers.clear();
  preloaded = false;
}
