import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useStore } from 'react-redux';
import type { ClientState } from '../../state/index.ts';

/**
 * Like a selector, but redraws at most once per animation frame. The story can grow by
 * hundreds of lines a second; drawing each batch would spend frames nobody sees.
 */
export function useFrameSelector<T>(selector: (state: ClientState) => T, win: Window = window): T {
  const store = useStore<ClientState>();
  const [value, setValue] = useState(() => selector(store.getState()));
  const selectorRef = useRef(selector);
  selectorRef.current = selector;
  useEffect(() => {
    let frame: number | null = null;
    const raf = typeof win.requestAnimationFrame === 'function' ? win.requestAnimationFrame.bind(win) : (cb: () => void) => setTimeout(cb, 16) as unknown as number;
    const cancel = typeof win.cancelAnimationFrame === 'function' ? win.cancelAnimationFrame.bind(win) : (id: number) => clearTimeout(id);
    const pull = () => {
      frame = null;
      setValue(() => selectorRef.current(store.getState()));
    };
    const unsubscribe = store.subscribe(() => {
      if (frame === null) frame = raf(pull);
    });
    pull();
    return () => {
      unsubscribe();
      if (frame !== null) cancel(frame);
    };
  }, [store, win]);
  return value;
}

/**
 * Stable keys for a list that grows at its end and loses entries at its start (and whose
 * entries may be replaced in place): each entry keeps its key while it stays, so a new line
 * draws one new row instead of redrawing all of them.
 */
export function useEntryKeys(entries: readonly string[]): readonly number[] {
  const previous = useRef<{ entries: readonly string[]; keys: number[]; next: number }>({ entries: [], keys: [], next: 0 });
  const p = previous.current;
  if (p.entries === entries) return p.keys;
  const keys = alignKeys(p.entries, p.keys, entries, () => p.next++);
  previous.current = { entries, keys, next: p.next };
  return keys;
}

/**
 * Keys for the rows a list draws: its entries' keys from `from` on. While most of the rows drawn
 * are new since the last drawing (a burst of story), rows are keyed by their place from the end
 * instead: the rows already on the page take the new text in place rather than all being taken
 * out and made again, which costs a web view far more than the text itself.
 */
export function useRowKeys(keys: readonly number[], from: number): readonly (number | string)[] {
  const drawnNewest = useRef(-1);
  const count = keys.length - from;
  let fresh = 0;
  for (let i = from; i < keys.length; i++) if (keys[i] > drawnNewest.current) fresh++;
  const newest = count > 0 ? keys[keys.length - 1] : drawnNewest.current;
  useLayoutEffect(() => {
    drawnNewest.current = newest;
  }, [newest]);
  if (count > 1 && fresh * 2 > count && drawnNewest.current >= 0) {
    return Array.from({ length: count }, (_, i) => `end-${count - i}`);
  }
  return from === 0 ? keys : keys.slice(from);
}

// A card being filled replaces its entry in place; a near match still keeps the other keys.
// A wrong alignment only costs redrawing rows: keys stay unique either way.
const ALLOWED_REPLACEMENTS = 2;

export function alignKeys(
  before: readonly string[],
  beforeKeys: readonly number[],
  after: readonly string[],
  fresh: () => number,
): number[] {
  let shift = -1;
  for (let k = 0; k < before.length && shift < 0; k++) {
    const overlap = before.length - k;
    if (overlap > after.length) continue;
    let mismatches = 0;
    for (let i = 0; i < overlap && mismatches <= ALLOWED_REPLACEMENTS; i++) if (before[k + i] !== after[i]) mismatches++;
    if (mismatches <= ALLOWED_REPLACEMENTS) shift = k;
  }
  const keys: number[] = [];
  if (shift >= 0) for (let i = shift; i < before.length; i++) keys.push(beforeKeys[i]);
  while (keys.length < after.length) keys.push(fresh());
  return keys;
}
