// Updating the tree without copying it for every line of a burst.
//
// Slices are replaced, never changed in place, because screens compare them by identity. But a
// list or record that a reducer made inside a batch, and that nobody has read since (no
// `getState`), cannot be held by anyone: changing it in place is invisible. That turns a burst
// of story lines from one copy of the story (and of the tree's root) per line into at most one
// per read. The store opens a scope for each action dispatched inside a batch; `getState`
// closes everything in it.
// Outside a scope (no batch, or reducers called on their own) every change makes a new value.

/** The values that may still change in place; weak, so values the tree let go of can go. */
export type Owned = WeakSet<object>;

let scope: Owned | null = null;

/**
 * Makes `owned` the set of values that may still change in place, for one dispatch; answers
 * the scope to give back to `leaveScope` when the dispatch returns.
 */
export function enterScope(owned: Owned): Owned | null {
  const outer = scope;
  scope = owned;
  return outer;
}

export function leaveScope(outer: Owned | null): void {
  scope = outer;
}

// The value last found in the scope, and that scope: a burst of story lines asks about the
// same list line after line, and a scope never lets go of a value (a read starts a new one).
let knownScope: Owned | null = null;
let known: object | null = null;

function owns(value: object): boolean {
  if (scope === null) return false;
  if (value === known && scope === knownScope) return true;
  if (!scope.has(value)) return false;
  knownScope = scope;
  known = value;
  return true;
}

/** Whether this value was made in the running batch and nobody has read it since. */
export function ownedInBatch(value: object): boolean {
  return owns(value);
}

/** A value a reducer just made: it may change in place until someone reads the tree. */
export function adopt<T extends object>(value: T): T {
  if (scope !== null) scope.add(value);
  return value;
}

// A list the batch owns may run past its limit: dropping its head one entry per line (an
// engine call moving the whole list) cost more than the rest of a story line's way into the
// store. `settle` trims them all before anyone looks: the store before it hands out or commits
// the tree, and the reducers before they read such a list. Up to its limit again at most, so
// that each trim moves the list once for as many lines as it holds.
const slackOf = (limit: number) => Math.max(64, limit);

/** Told whenever entries leave the head of a list the batch owns. */
export type Trimmed = (list: readonly unknown[], dropped: number) => void;

interface Overlong {
  readonly list: unknown[];
  readonly limit: number;
  readonly trimmed?: Trimmed;
  /**
   * How many entries at the list's head are gone already. Counted rather than worked out from
   * the limit: a list cut at its end (a victory taking back the kill lines) keeps losing the
   * head entries that one appended entry at a time it would have lost before the cut.
   */
  dead: number;
  readonly slack: number;
}

let overlong: Overlong[] = [];
let lastOverlong: Overlong | null = null;

// Measured on the story's 500 entries: a splice costs about as much as fifteen shifts, and
// moves the rest of the list once however many entries go.
const SHIFTS_BEFORE_SPLICE = 16;

function trim(entry: Overlong): void {
  const extra = entry.dead;
  if (extra <= 0) return;
  entry.dead = 0;
  if (extra <= SHIFTS_BEFORE_SPLICE) for (let i = 0; i < extra; i++) entry.list.shift();
  else entry.list.splice(0, extra);
  entry.trimmed?.(entry.list, extra);
}

function overlongEntry(list: readonly unknown[]): Overlong | undefined {
  for (let i = 0; i < overlong.length; i++) if (overlong[i].list === list) return overlong[i];
  return undefined;
}

/**
 * How many entries at the head of `list` are gone already: it ran past its limit in this batch
 * and will lose them when settled. 0 for any other list.
 */
export function pendingTrim(list: readonly unknown[]): number {
  return overlongEntry(list)?.dead ?? 0;
}

/** Brings every list that ran past its limit back to it. */
export function settle(): void {
  if (overlong.length === 0) return;
  const pending = overlong;
  overlong = [];
  lastOverlong = null;
  for (const entry of pending) trim(entry);
}

/**
 * Appends one entry, keeping the newest `limit` ones (once settled). `trimmed` hears of the
 * entries that leave the head of a list changed in place, whenever that happens; a copy comes
 * back at its limit already.
 */
export function appendCapped<T>(list: readonly T[], item: T, limit: number, trimmed?: Trimmed): readonly T[] {
  if (owns(list)) {
    const own = list as T[];
    own.push(item);
    if (own.length > limit) {
      // Past its limit, a list stays so for the rest of the batch: its entry is kept at hand.
      let entry = lastOverlong !== null && lastOverlong.list === own ? lastOverlong : overlongEntry(own);
      if (entry === undefined) overlong.push((entry = { list: own, limit, trimmed, dead: 0, slack: slackOf(limit) }));
      lastOverlong = entry;
      if (own.length - entry.dead > limit) entry.dead = own.length - limit;
      if (entry.dead > entry.slack) trim(entry);
    }
    return own;
  }
  const n = list.length;
  // One copy either way: slicing off the oldest is the copy we would have made to append.
  const next = n >= limit ? list.slice(n - limit + 1) : list.slice();
  next.push(item);
  return adopt(next);
}

/** The list's first `length` entries, cut in place when the list is the batch's own. */
export function truncated<T>(list: readonly T[], length: number): readonly T[] {
  if (owns(list)) {
    (list as T[]).length = length;
    const entry = overlongEntry(list);
    if (entry !== undefined && entry.dead > length) entry.dead = length;
    return list;
  }
  // Made here and read by nobody yet: the lines that follow may grow it in place.
  return adopt(list.slice(0, length));
}

/** Puts `item` at `at`, in place when the list is the batch's own. */
export function replaceAt<T>(list: readonly T[], at: number, item: T): readonly T[] {
  if (owns(list)) {
    (list as T[])[at] = item;
    return list;
  }
  const next = list.slice();
  next[at] = item;
  return adopt(next);
}

/** The record with `field` set, in place when the record is the batch's own. */
export function withOwnField<S extends object, K extends keyof S>(state: S, field: K, value: S[K]): S {
  if (owns(state)) {
    (state as { -readonly [F in keyof S]: S[F] })[field] = value;
    return state;
  }
  // Set after the copy: a computed key in the literal takes the engine's slow road.
  const next = { ...state };
  (next as { -readonly [F in keyof S]: S[F] })[field] = value;
  return adopt(next);
}
