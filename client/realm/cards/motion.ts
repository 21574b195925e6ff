import { useSyncExternalStore } from 'react';

const REDUCED = '(prefers-reduced-motion: reduce)';

interface SharedQuery {
  readonly matchMedia: Window['matchMedia'];
  subscribe(changed: () => void): () => void;
  matches(): boolean;
}

// One media query list per query for the page, shared by every card: a card row is made and
// dropped many times a second while the story runs, and asking the browser for a new list (and
// listening to it) on each render cost more than drawing the card. The functions handed to
// React stay the same, so a redraw does not listen anew either.
const shared = new Map<string, SharedQuery>();

function sharedQuery(query: string): SharedQuery | null {
  if (typeof window === 'undefined' || typeof window.matchMedia !== 'function') return null;
  const known = shared.get(query);
  // A page (or a test) that puts another matchMedia in place gets a list of its own.
  if (known && known.matchMedia === window.matchMedia) return known;
  const list = window.matchMedia(query);
  const made: SharedQuery = {
    matchMedia: window.matchMedia,
    subscribe(changed) {
      if (typeof list.addEventListener !== 'function') return () => {};
      list.addEventListener('change', changed);
      return () => list.removeEventListener('change', changed);
    },
    matches: () => list.matches,
  };
  shared.set(query, made);
  return made;
}

const NO_QUERY = { subscribe: () => () => {}, matches: () => null };

/** Whether `query` matches, followed as it changes; null where media queries cannot be asked. */
export function useMediaQuery(query: string): boolean | null {
  const q = sharedQuery(query) ?? NO_QUERY;
  return useSyncExternalStore<boolean | null>(q.subscribe, q.matches);
}

/** Whether the device asks for reduced motion, followed as it changes. */
export function usePrefersReducedMotion(): boolean {
  return useMediaQuery(REDUCED) === true;
}
