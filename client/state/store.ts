import { configureStore, type Middleware, type StoreEnhancer } from '@reduxjs/toolkit';
import { ActionType, type ClientAction } from './actions.ts';
import { localTimestamp, makeChatRecord } from './chat-record.ts';
import { SLICES, type ClientState, type SliceName, type StableSliceName } from './features.ts';
import { Growth, NO_GROWTH } from './growth.ts';
import { ReaderCheck } from './reader-check.ts';
import { cardEntryAt } from './slices/messages.ts';
import { DEFAULT_SETTINGS, type Settings } from './slices/settings.ts';
import type { SliceReducer } from './slices/slice-reducer.ts';

export type { ClientState, SliceName, StableSliceName } from './features.ts';

type SliceReducers = { readonly [K in SliceName]: SliceReducer<ClientState[K]> };

export const sliceReducers = Object.freeze(Object.fromEntries(SLICES.map((d) => [d.name, d.reducer]))) as unknown as SliceReducers;

export const SLICE_NAMES: readonly SliceName[] = Object.freeze(SLICES.map((d) => d.name));

const GROWS: ReadonlySet<string> = new Set(SLICES.filter((d) => d.grows).map((d) => d.name));

/**
 * A tree with every slice in one fixed order, made the same way every time. A spread's copy
 * takes whichever shape the engine's copying settled on so far, which changes after the first
 * few stores: every reader of the tree then sees two shapes and slows down for good.
 */
function treeOf(from: ClientState): ClientState {
  const tree: Record<string, unknown> = {};
  for (let i = 0; i < SLICE_NAMES.length; i++) tree[SLICE_NAMES[i]] = from[SLICE_NAMES[i]];
  return tree as unknown as ClientState;
}

/**
 * Every action goes to every slice that can change for it. A slice leaves an action it does not
 * know alone, so only the reducers that name the action's type are asked (and any reducer that
 * names no types at all): a story line costs one reducer, not fifteen. A tree that did not
 * change keeps its identity; one that did gets new values only for the slices that changed.
 * Only the slices declared as growing get the store's `growth`.
 */
export function makeRootReducer(reducers: SliceReducers = sliceReducers) {
  type Step = {
    name: SliceName;
    run: (state: any, action: ClientAction, growth: Growth) => unknown;
    grows: boolean;
  };
  const table = reducers as unknown as Record<SliceName, SliceReducer<unknown>>;
  const step = (name: SliceName, run: Step['run']): Step => ({ name, run, grows: GROWS.has(name) });
  const everywhere: Step[] = SLICE_NAMES.filter((name) => table[name].handles === undefined).map((name) => step(name, table[name] as Step['run']));
  // For each type, the slices it reaches, each with the very handler for that type.
  const routes = new Map<string, Step[]>();
  for (const name of SLICE_NAMES) {
    const reducer = table[name];
    for (const type of reducer.handles ?? []) {
      const run = reducer.handlerFor?.(type) ?? reducer;
      routes.set(type, [...(routes.get(type) ?? []), step(name, run as Step['run'])]);
    }
  }
  for (const [type, steps] of routes) routes.set(type, [...steps, ...everywhere]);

  return rootReducer;

  // `type` is the action's own, when the caller has read it already: an action's type is read
  // at a site that sees every kind of action, and each such read costs more than a plain one.
  function rootReducer(state: ClientState | undefined, action: ClientAction, type: string = action.type, growth: Growth = NO_GROWTH): ClientState {
    if (state === undefined) {
      const initial: Record<string, unknown> = {};
      for (const name of SLICE_NAMES) initial[name] = table[name](undefined, action);
      return treeOf(initial as unknown as ClientState);
    }
    const steps = routes.get(type) ?? everywhere;
    const current = state as unknown as Record<string, unknown>;
    let next: Record<string, unknown> | null = null;
    for (let i = 0; i < steps.length; i++) {
      const step = steps[i];
      const before = current[step.name];
      const after = step.run(before, action, step.grows ? growth : NO_GROWTH);
      if (after !== before) {
        // Asked only on a change: a list that grew in place comes back as itself.
        if (next === null) next = growth.owns(state) ? current : (growth.adopt(treeOf(state)) as unknown as Record<string, unknown>);
        next[step.name] = after;
      }
    }
    return next === null ? state : (next as unknown as ClientState);
  }
}

export const rootReducer = makeRootReducer();

/**
 * What a look at the tree inside a batch may see: only values that will never change, so a
 * looker may keep anything it is given.
 */
export interface TreeLook {
  /** A slice that is replaced whole on every change (see features.ts). */
  slice<K extends StableSliceName>(name: K): ClientState[K];
  /** The newest `count` story entries, in a list of the look's own. */
  storyTail(count: number): string[];
  /** The entry of story card `id` as the story now holds it, or null. */
  cardEntry(id: number | string): string | null;
}

/** A look at a tree that no batch grows (a reducer's result, a tree handed out). */
export function treeLook(tree: () => ClientState): TreeLook {
  return {
    slice: (name) => tree()[name],
    storyTail: (count) => tree().messages.slice(Math.max(0, tree().messages.length - count)),
    cardEntry(id) {
      const story = tree().messages;
      const at = cardEntryAt(story, id);
      return at < 0 ? null : story[at];
    },
  };
}

/** Store members beyond Redux's own. */
export interface Batching {
  /**
   * Runs `work` with the subscribers held back; they hear once at the end if anything was
   * dispatched meanwhile. Batches nest: only the outermost one notifies.
   */
  batch<R>(work: () => R): R;
  /**
   * Looks at the tree without taking it, so the running batch may go on growing the story in
   * place: `TreeLook` hands out only values that never change. `getState` is the way to
   * anything else.
   */
  look<R>(looker: (look: TreeLook) => R): R;
  /**
   * Holds back a write of an action of `type` that its writer may still replace: `write`
   * runs (and dispatches) before the next action reaches the reducers, before anyone looks at
   * the tree or is handed it, and before the batch ends, so nobody can tell it was held. A
   * writer that holds a newer write instead of an older one vouches that the older one would
   * leave no trace once the newer one ran. Runs `write` at once outside a batch, with in-place
   * growth off, and for a type some middleware acts on: middleware sees every action.
   */
  hold(type: string, write: () => void): void;
}

/** Where Redux keeps its interop observable. */
const OBSERVABLE: string | symbol =
  (typeof Symbol === 'function' && (Symbol as { observable?: symbol }).observable) || '@@observable';

/** The one action by which a batch's tree reaches Redux; never seen by middleware or reducers. */
const BATCH_COMMIT = '@@talvane/batch';

/**
 * The batching enhancer's own dispatch, under the middleware: for the store's maker, which knows
 * which of its middleware an action would pass through untouched. It takes the action's type
 * as a second argument when the caller has read it.
 */
export const BELOW_MIDDLEWARE: unique symbol = Symbol('dispatch below the middleware');

/** Redux's own checks, kept for the actions a batch runs without it; the action's type. */
function checkAction(action: unknown, type: unknown): string {
  if (typeof action !== 'object' || action === null) throw new Error('Actions must be plain objects.');
  const proto = Object.getPrototypeOf(action);
  if (proto !== Object.prototype && proto !== null) throw new Error('Actions must be plain objects.');
  if (typeof type !== 'string') throw new Error('An action needs a "type" string.');
  return type;
}

export interface BatchingOptions {
  /** The store's growth: what its batches may change in place (growth.ts). */
  readonly growth: Growth;
  /** Snapshots what readers are handed and fails at the end of a batch if any of it changed. */
  readonly check?: ReaderCheck;
  /** Whether some middleware acts on actions of this type: none of those is held back. */
  readonly seenByMiddleware?: (type: string) => boolean;
}

/**
 * Holds back subscriber notices during a batch, so screens redraw once per piece of text.
 *
 * Inside a batch the actions run through the reducer here, and the tree they make reaches
 * Redux once, when the outermost batch ends: Redux's per-action work (its checks, its listener
 * round) cost as much as the reducers themselves for a story line (bench/pipeline). Middleware
 * sits outside this enhancer and sees what is dispatched through it (see `createClientStore`
 * for which actions pass it), and nobody can tell the difference: `getState` and `look` answer
 * the batch's tree, and subscribers only ever heard at the end of a batch.
 */
export function batching({ growth, check, seenByMiddleware = () => false }: BatchingOptions): StoreEnhancer<Batching> {
  return (next) => (reducer, preloaded) => {
    type State = ReturnType<typeof reducer>;
    type AnyReducer = (state: State | undefined, action: { type: string; state?: State }, type?: string, growth?: Growth) => State;
    let current = reducer as unknown as AnyReducer;
    const committing = ((state: State | undefined, action: { type: string; state?: State }) =>
      action.type === BATCH_COMMIT ? (action.state as State) : current(state, action)) as unknown as typeof reducer;
    const store = next(committing, preloaded);
    let depth = 0;
    let listeners: (() => void)[] = [];
    // The batch's tree while it differs from Redux's, and whether any action ran in the batch.
    let working: State | undefined;
    let dispatched = false;
    let reducing = false;
    // The writes held back (see `hold`), in the order they were held.
    let held: (() => void)[] = [];
    const runHeld = () => {
      while (held.length > 0) {
        // Taken out first: what a write dispatches finds no held write to run before itself.
        const writes = held;
        held = [];
        for (let i = 0; i < writes.length; i++) writes[i]();
      }
    };

    const notify = () => {
      const snapshot = listeners;
      for (const listener of snapshot) {
        try {
          listener();
        } catch (error) {
          // One broken screen must not keep the others (or the next packet) from their update.
          console.error('A store listener failed:', error);
        }
      }
    };

    store.subscribe(notify);

    const subscribe = (listener: () => void) => {
      if (typeof listener !== 'function') throw new Error('A store listener must be a function.');
      let subscribed = true;
      listeners = [...listeners, listener];
      return () => {
        if (!subscribed) return;
        subscribed = false;
        listeners = listeners.filter((l) => l !== listener);
      };
    };

    const commit = () => {
      runHeld();
      if (!dispatched) return;
      dispatched = false;
      growth.settle();
      // Redux keeps the tree, but hands it to nobody but through `getState`, which ends its
      // growth: a page nobody reads between batches goes on growing it in place.
      const state = working;
      working = undefined;
      check?.verify(state ?? store.getState());
      // Redux hears every batch that ran an action, changed or not, as subscribers always did.
      store.dispatch({ type: BATCH_COMMIT, state: state ?? store.getState() } as never);
    };

    const batch = <R>(work: () => R): R => {
      depth++;
      try {
        return work();
      } finally {
        try {
          // Inside the batch still, so that the held writes join it.
          if (depth === 1) runHeld();
        } finally {
          depth--;
          if (depth === 0) commit();
        }
      }
    };

    // `type`: the action's type as the caller read it (see `BELOW_MIDDLEWARE`).
    const dispatch = ((action: Parameters<typeof store.dispatch>[0], known?: unknown) => {
      // Every held write was made before this action: the reducers see them first.
      if (held.length > 0) runHeld();
      if (depth === 0) return store.dispatch(action);
      const type = checkAction(action, known === undefined ? (action as { type?: unknown } | null)?.type : known);
      if (reducing) throw new Error('Reducers may not dispatch actions.');
      reducing = true;
      try {
        working = current(working ?? store.getState(), action as { type: string }, type, growth);
      } finally {
        reducing = false;
      }
      dispatched = true;
      return action;
    }) as typeof store.dispatch;

    const tree = (): State => working ?? store.getState();

    const getState = () => {
      if (reducing) throw new Error('A reducer may not read the store.');
      runHeld();
      // Trims first, while the lists still belong to the batch: whoever is handed the tree may
      // keep it, so nothing in it may grow in place after this.
      growth.settle();
      growth.release();
      const handedOut = tree();
      check?.handOut(handedOut, 'getState');
      return handedOut;
    };

    const storyLook = treeLook(() => tree() as unknown as ClientState);
    const lookView: TreeLook = {
      slice: storyLook.slice,
      storyTail(count) {
        // The newest end of the story as the batch holds it: the entries due to go are gone.
        const story = (tree() as unknown as ClientState).messages;
        const from = Math.max(growth.pendingTrim(story), story.length - Math.max(0, count));
        const tail = new Array<string>(story.length - from);
        for (let i = from; i < story.length; i++) tail[i - from] = story[i];
        return tail;
      },
      cardEntry(id) {
        // As the batch holds it, run past its limit: the story is not trimmed for a look.
        const story = (tree() as unknown as ClientState).messages;
        const at = cardEntryAt(story, id, growth);
        return at < 0 ? null : story[at];
      },
    };
    const look = <R>(looker: (look: TreeLook) => R): R => {
      if (reducing) throw new Error('A reducer may not read the store.');
      if (held.length > 0) runHeld();
      const seen = looker(lookView);
      check?.handOut(seen, 'a look');
      return seen;
    };

    const hold = (type: string, write: () => void): void => {
      if (reducing) throw new Error('Reducers may not dispatch actions.');
      if (depth === 0 || !growth.inPlace || seenByMiddleware(type)) write();
      else held.push(write);
    };

    const replaceReducer = (nextReducer: typeof reducer) => {
      runHeld();
      current = nextReducer as unknown as AnyReducer;
      store.replaceReducer(committing as never);
    };

    // Redux's own observable would hand out its tree behind `getState`'s back.
    const observable = () => ({
      subscribe(observer: { next?: (state: State) => void }) {
        if (typeof observer !== 'object' || observer === null) throw new TypeError('An observer must be an object.');
        const emit = () => observer.next?.(getState());
        emit();
        return { unsubscribe: subscribe(emit) };
      },
      [OBSERVABLE]() {
        return this;
      },
    });

    return {
      ...store,
      dispatch,
      getState,
      subscribe,
      batch,
      look,
      hold,
      replaceReducer,
      [OBSERVABLE]: observable,
      [BELOW_MIDDLEWARE]: dispatch,
    };
  };
}

export interface ChatClock {
  /** Milliseconds since the epoch. */
  now(): number;
  /** The local date and time for a chat record. */
  format(at: number): string;
}

export const systemChatClock: ChatClock = { now: () => Date.now(), format: localTimestamp };

/**
 * Gives each chat line its record before the reducers see it. The running id and the time are
 * the store's, not the reducer's: reducers stay pure, and the ids count for the page's life.
 */
export function chatRecordMiddleware(clock: ChatClock): Middleware {
  let lastId = 0;
  return () => (next) => (action) => {
    const a = action as ClientAction;
    if (a.type === ActionType.ADD_CHAT_MESSAGE && a.record === undefined && typeof a.message === 'string') {
      lastId++;
      // Written out, not spread: this site sees every kind of action, and spreading one of
      // them costs more than the rest of the chat line's way into the store.
      const record = makeChatRecord(a.message, lastId, clock.format(clock.now()));
      return next({ type: ActionType.ADD_CHAT_MESSAGE, message: a.message, record });
    }
    return next(action);
  };
}

/**
 * One middleware of the store and the action types it acts on. An action passes every
 * middleware that names its type, in order; a middleware that names none sees every action.
 * Any other action goes straight to the reducers: a story line spared two middleware calls
 * that cost as much as its reducer (bench/pipeline). Function actions (thunks) always take the
 * whole chain.
 */
export interface StoreMiddleware {
  /** Every type it acts on; absent: every action. */
  readonly types?: readonly string[];
  readonly middleware: Middleware;
}

/** What every store is made with unless its maker says otherwise; the test set-up changes them. */
export const storeDefaults = {
  /**
   * Whether batches grow what they made in place (growth.ts) and hold back writes their writers
   * may still replace (`Batching.hold`); off, the plain reducers alone run, one action at a time.
   */
  inPlace: true,
  /** Whether what readers are handed is checked at the end of every batch (reader-check.ts). */
  checkReaders: false,
};

export interface ClientStoreOptions {
  /** The settings loaded at start (see `loadSettings`). */
  settings?: Settings;
  /** Any other slices to start from (tests, a restored page). */
  preloaded?: Partial<ClientState>;
  chatClock?: ChatClock;
  /** Other reducers for some slices: for measuring alternatives side by side. */
  sliceReducers?: Partial<typeof sliceReducers>;
  /** Middleware after the store's own (which gives chat lines their records). */
  middleware?: readonly StoreMiddleware[];
  inPlace?: boolean;
  checkReaders?: boolean;
}

export function createClientStore(options: ClientStoreOptions = {}) {
  const reducer = options.sliceReducers ? makeRootReducer({ ...sliceReducers, ...options.sliceReducers }) : rootReducer;
  const preloadedState = treeOf({
    ...reducer(undefined, { type: '@@talvane/init' }),
    ...options.preloaded,
    ...(options.settings ? { settings: options.settings } : {}),
  });
  // The chat lines of one batch (one piece of received text) arrived together: they share one
  // reading of the clock, which cost more than the rest of a chat record's time.
  const clock = options.chatClock ?? systemChatClock;
  let batchDepth = 0;
  let batchTime: number | null = null;
  const chatClock: ChatClock = {
    now: () => (batchDepth === 0 ? clock.now() : (batchTime ??= clock.now())),
    format: (at) => clock.format(at),
  };
  const middleware: readonly StoreMiddleware[] = [
    { types: [ActionType.ADD_CHAT_MESSAGE], middleware: chatRecordMiddleware(chatClock) },
    ...(options.middleware ?? []),
  ];
  const seesEverything = middleware.some((m) => m.types === undefined);
  const named: ReadonlySet<unknown> = new Set(middleware.flatMap((m) => m.types ?? []));
  const growth = new Growth(options.inPlace ?? storeDefaults.inPlace);
  const check = options.checkReaders ?? storeDefaults.checkReaders ? new ReaderCheck() : undefined;
  const store = configureStore({
    reducer: reducer as (state: ClientState | undefined, action: { type: string }) => ClientState,
    preloadedState,
    // The development checks walk the whole tree on every action: with a story line per
    // action they would cost more than everything else together. They would also take the
    // in-place growth of values nobody has been handed yet (growth.ts) for a mutation; the
    // store's own check (reader-check.ts) looks only at what was handed out.
    middleware: (getDefault) =>
      getDefault({ immutableCheck: false, serializableCheck: false, actionCreatorCheck: false }).concat(
        middleware.map(({ types, middleware: m }) => (types === undefined ? m : onlyFor(types, m))),
      ),
    enhancers: (getDefault) => getDefault({ autoBatch: false }).concat(batching({ growth, check, seenByMiddleware: (type) => seesEverything || named.has(type) })),
    devTools: false,
  });
  const { batch } = store;
  const throughMiddleware = store.dispatch;
  const below = (store as unknown as { [BELOW_MIDDLEWARE]: (action: never, type: unknown) => unknown })[BELOW_MIDDLEWARE];
  // Made here, in one shape for every store: the middleware's copy of the store takes the
  // shape the engine's object copying has settled on so far, which changes after the first few
  // stores (tests, benchmarks), and every caller then slows down for the rest of the run.
  const made = {
    dispatch: ((action: unknown) => {
      if (!seesEverything && typeof action === 'object' && action !== null) {
        // Read once here and handed down: every read of it sees every kind of action.
        const type = (action as { type?: unknown }).type;
        if (!named.has(type)) return below(action as never, type);
      }
      return throughMiddleware(action as never);
    }) as typeof store.dispatch,
    subscribe: store.subscribe,
    getState: store.getState,
    replaceReducer: store.replaceReducer,
    batch: <R>(work: () => R): R => {
      if (batchDepth++ === 0) batchTime = null;
      try {
        return batch(work);
      } finally {
        batchDepth--;
      }
    },
    look: store.look,
    hold: store.hold,
    [OBSERVABLE]: (store as unknown as Record<typeof OBSERVABLE, unknown>)[OBSERVABLE],
  };
  return made as unknown as typeof store;
}

/** The middleware for the actions of `types`; every other action passes it untouched. */
function onlyFor(types: readonly string[], middleware: Middleware): Middleware {
  const known = new Set(types);
  return (api) => (next) => {
    const own = middleware(api)(next);
    return (action) => (known.has((action as { type?: unknown } | null)?.type as string) ? own(action) : next(action));
  };
}

export type ClientStore = ReturnType<typeof createClientStore>;
export type ClientDispatch = ClientStore['dispatch'];

export { DEFAULT_SETTINGS };
