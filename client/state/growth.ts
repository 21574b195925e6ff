// Updating the tree without copying it for every line of a burst.
//
// Slices are replaced, never changed in place, because screens compare them by identity. But a
// list or record that a reducer made inside a batch, and that nobody has been handed since,
// cannot be held by anyone: changing it in place is invisible. That turns a burst of story
// lines from one copy of the story (and of the tree's root) per line into at most one per read
// (bench/pipeline/against.ts: the router path takes 3.4x to 5x as long without it).
//
// Each store owns one `Growth`: the values its running batch may still change in place, and the
// lists it let run past their limit. Reducers get it as their third argument, and only the
// slices declared as growing get the store's; every other reducer, and any reducer called on
// its own, gets `NO_GROWTH`, which owns nothing, so every change makes a new value. The store
// `release`s everything before it hands the tree to anyone.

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

// A list the batch owns may run past its limit: dropping its head one entry per line (an
// engine call moving the whole list) cost more than the rest of a story line's way into the
// store (bench/pipeline). `settle` trims them all before anyone is handed the tree. Up to its
// limit again at most, so that each trim moves the list once for as many lines as it holds.
const slackOf = (limit: number) => Math.max(64, limit);

// Measured on the story's 500 entries: a splice costs about as much as fifteen shifts, and
// moves the rest of the list once however many entries go.
const SHIFTS_BEFORE_SPLICE = 16;

/** A key for something a store keeps beside its growth for one slice (see `attached`). */
export interface Attachment<T> {
  readonly make: () => T;
}

export class Growth {
  /** The values that may still change in place; weak, so values the tree let go of can go. */
  private owned = new WeakSet<object>();
  // The value last found owned: a burst of story lines asks about the same list line after line.
  private known: object | null = null;
  private overlong: Overlong[] = [];
  private lastOverlong: Overlong | null = null;
  private readonly kept = new Map<Attachment<unknown>, unknown>();
  // The attachment last asked for and its value: a burst of story lines asks for the same one
  // line after line. A key's value is made once and never replaced, so the pair stays true.
  private lastKey: Attachment<unknown> | null = null;
  private lastKept: unknown = undefined;

  /** `inPlace` false: the store copies on every change, as the plain reducers alone would. */
  constructor(readonly inPlace: boolean) {}

  /** Whether this value was made in the running batch and nobody has been handed it since. */
  owns(value: object): boolean {
    if (value === this.known) return true;
    if (!this.owned.has(value)) return false;
    this.known = value;
    return true;
  }

  /** A value a reducer just made: it may change in place until the store hands the tree out. */
  adopt<T extends object>(value: T): T {
    if (this.inPlace) this.owned.add(value);
    return value;
  }

  /** Nothing made so far may change in place any more: it is about to be handed out. */
  release(): void {
    this.owned = new WeakSet();
    this.known = null;
  }

  /** Something this store keeps for a slice (the story's card positions), made on first use. */
  attached<T>(key: Attachment<T>): T {
    if (key === this.lastKey) return this.lastKept as T;
    let value = this.kept.get(key as Attachment<unknown>) as T | undefined;
    if (value === undefined) this.kept.set(key as Attachment<unknown>, (value = key.make()));
    this.lastKey = key as Attachment<unknown>;
    this.lastKept = value;
    return value;
  }

  /** Brings every list that ran past its limit back to it. */
  settle(): void {
    if (this.overlong.length === 0) return;
    const pending = this.overlong;
    this.overlong = [];
    this.lastOverlong = null;
    for (const entry of pending) trim(entry);
  }

  /**
   * How many entries at the head of `list` are gone already: it ran past its limit in this
   * batch and will lose them when settled. 0 for any other list.
   */
  pendingTrim(list: readonly unknown[]): number {
    return this.overlongEntry(list)?.dead ?? 0;
  }

  private overlongEntry(list: readonly unknown[]): Overlong | undefined {
    for (let i = 0; i < this.overlong.length; i++) if (this.overlong[i].list === list) return this.overlong[i];
    return undefined;
  }

  /**
   * Appends one entry, keeping the newest `limit` ones (once settled). `trimmed` hears of the
   * entries that leave the head of a list changed in place, whenever that happens; a copy comes
   * back at its limit already.
   */
  appendCapped<T>(list: readonly T[], item: T, limit: number, trimmed?: Trimmed): readonly T[] {
    if (this.owns(list)) {
      const own = list as T[];
      own.push(item);
      if (own.length > limit) {
        // Past its limit, a list stays so for the rest of the batch: its entry is kept at hand.
        let entry = this.lastOverlong !== null && this.lastOverlong.list === own ? this.lastOverlong : this.overlongEntry(own);
        if (entry === undefined) this.overlong.push((entry = { list: own, limit, trimmed, dead: 0, slack: slackOf(limit) }));
        this.lastOverlong = entry;
        if (own.length - entry.dead > limit) entry.dead = own.length - limit;
        if (entry.dead > entry.slack) trim(entry);
      }
      return own;
    }
    const n = list.length;
    // One copy either way: slicing off the oldest is the copy we would have made to append.
    const next = n >= limit ? list.slice(n - limit + 1) : list.slice();
    next.push(item);
    return this.adopt(next);
  }

  /** The list's first `length` entries, cut in place when the list is the batch's own. */
  truncated<T>(list: readonly T[], length: number): readonly T[] {
    if (this.owns(list)) {
      (list as T[]).length = length;
      const entry = this.overlongEntry(list);
      if (entry !== undefined && entry.dead > length) entry.dead = length;
      return list;
    }
    return this.adopt(list.slice(0, length));
  }

  /** Puts `item` at `at`, in place when the list is the batch's own. */
  replaceAt<T>(list: readonly T[], at: number, item: T): readonly T[] {
    if (this.owns(list)) {
      (list as T[])[at] = item;
      return list;
    }
    const next = list.slice();
    next[at] = item;
    return this.adopt(next);
  }

  /** The record with `field` set, in place when the record is the batch's own. */
  withOwnField<S extends object, K extends keyof S>(state: S, field: K, value: S[K]): S {
    if (this.owns(state)) {
      (state as { -readonly [F in keyof S]: S[F] })[field] = value;
      return state;
    }
    // Set after the copy: a computed key in the literal takes the engine's slow road.
    const next = { ...state };
    (next as { -readonly [F in keyof S]: S[F] })[field] = value;
    return this.adopt(next);
  }
}

function trim(entry: Overlong): void {
  const extra = entry.dead;
  if (extra <= 0) return;
  entry.dead = 0;
  if (extra <= SHIFTS_BEFORE_SPLICE) for (let i = 0; i < extra; i++) entry.list.shift();
  else entry.list.splice(0, extra);
  entry.trimmed?.(entry.list, extra);
}

/**
 * Growth for a reducer outside any store's batch: it owns nothing and keeps nothing, so every
 * change makes a new value and nothing is remembered between calls.
 */
class NoGrowth extends Growth {
  constructor() {
    super(false);
  }
  override owns(): boolean {
    return false;
  }
  override attached<T>(key: Attachment<T>): T {
    return key.make();
  }
}

export const NO_GROWTH: Growth = new NoGrowth();
