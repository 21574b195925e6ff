// Tells when an element first comes into view. One observer serves every element on the page:
// the story makes and drops card rows many times a second, and each observer of its own is work
// the browser repeats at every frame for as long as it lives.

type Seen = () => void;

interface Watcher {
  readonly kind: typeof IntersectionObserver;
  readonly observer: IntersectionObserver;
  readonly waiting: Map<Element, Seen>;
}

let watcher: Watcher | null = null;

export function canWatchSight(): boolean {
  return typeof IntersectionObserver === 'function';
}

function currentWatcher(): Watcher {
  // A page (or a test) that puts another observer in place gets a watcher of its own.
  if (watcher && watcher.kind === IntersectionObserver) return watcher;
  const waiting = new Map<Element, Seen>();
  const observer = new IntersectionObserver((entries) => {
    for (const entry of entries) {
      if (!entry.isIntersecting) continue;
      const seen = waiting.get(entry.target);
      if (seen === undefined) continue;
      waiting.delete(entry.target);
      observer.unobserve(entry.target);
      seen();
    }
  });
  watcher = { kind: IntersectionObserver, observer, waiting };
  return watcher;
}

/**
 * Calls `seen` once, the first time `element` is in view; returns the way to stop waiting.
 * Needs `canWatchSight()`.
 */
export function onFirstSight(element: Element, seen: Seen): () => void {
  const w = currentWatcher();
  w.waiting.set(element, seen);
  w.observer.observe(element);
  return () => {
    if (w.waiting.get(element) !== seen) return;
    w.waiting.delete(element);
    w.observer.unobserve(element);
  };
}
