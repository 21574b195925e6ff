// The rule the store's in-place growth rests on, checked rather than promised: nothing a reader
// was handed (by `getState`, a look or a subscription's read) ever changes afterwards. Test
// builds turn it on for every store; it snapshots each list and record handed out, once, and at
// the end of every batch compares them all with what they hold now.

/** A shallow picture of one list or record: its own keys and values, in order. */
type Snapshot = unknown[];

function snapshotOf(value: object): Snapshot {
  if (Array.isArray(value)) return [value.length, ...value];
  const keys = Object.keys(value);
  const picture: unknown[] = [keys.length];
  for (const key of keys) picture.push(key, (value as Record<string, unknown>)[key]);
  return picture;
}

function same(a: Snapshot, b: Snapshot): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (!Object.is(a[i], b[i])) return false;
  return true;
}

const isObject = (value: unknown): value is object => typeof value === 'object' && value !== null;

// Every change a store found, kept so a test fails even where a caller caught the error.
const found: string[] = [];

/** The changes found since the last call, for a test's own end-of-test check. */
export function takeReaderViolations(): string[] {
  return found.splice(0, found.length);
}

export class ReaderCheck {
  private readonly records = new Map<object, { readonly picture: Snapshot; readonly by: string }>();
  private pruneAt = 4096;

  /** `value` (and everything in it) is now a reader's: it may never change again. */
  handOut(value: unknown, by: string): void {
    if (!isObject(value)) return;
    const stack: object[] = [value];
    while (stack.length > 0) {
      const next = stack.pop()!;
      // Seen whole before: its parts cannot have changed without it changing too.
      if (this.records.has(next)) continue;
      this.records.set(next, { picture: snapshotOf(next), by });
      const parts = Array.isArray(next) ? next : Object.values(next);
      for (const part of parts) if (isObject(part)) stack.push(part);
    }
  }

  /** Fails loudly when anything handed out changed; `current` is the tree as it now stands. */
  verify(current: unknown): void {
    const changed: string[] = [];
    for (const [value, { picture, by }] of this.records) {
      if (!same(picture, snapshotOf(value))) {
        changed.push(`a ${Array.isArray(value) ? 'list' : 'record'} handed out by ${by} changed after it was handed out`);
        // Once told is enough: it is the reader's as it now stands.
        this.records.set(value, { picture: snapshotOf(value), by });
      }
    }
    if (this.records.size > this.pruneAt) this.prune(current);
    if (changed.length > 0) {
      found.push(...changed);
      throw new Error(`The store broke its word to its readers: ${changed.join('; ')}`);
    }
  }

  /** Only what the tree still holds can be changed by its reducers: the rest need not be watched. */
  private prune(current: unknown): void {
    const reachable = new Set<object>();
    const stack: unknown[] = [current];
    while (stack.length > 0) {
      const next = stack.pop();
      if (!isObject(next) || reachable.has(next)) continue;
      reachable.add(next);
      for (const part of Array.isArray(next) ? next : Object.values(next)) stack.push(part);
    }
    for (const value of this.records.keys()) if (!reachable.has(value)) this.records.delete(value);
    this.pruneAt = Math.max(4096, this.records.size * 2);
  }
}
