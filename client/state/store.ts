import { configureStore, type Middleware, type StoreEnhancer } from '@reduxjs/toolkit';
import { ActionType, type ClientAction } from './actions.ts';
import { adopt, enterScope, leaveScope, ownedInBatch, settle, type Owned } from './append-scope.ts';
import { localTimestamp, makeChatRecord } from './chat-record.ts';
import { buttonsReducer, compassReducer, type ButtonsState, type CompassState } from './slices/buttons.ts';
import { characterReducer, type CharacterState } from './slices/character.ts';
import { chatReducer, type ChatState } from './slices/chat.ts';
import { deedsReducer, type DeedsState } from './slices/deeds.ts';
import { dialogReducer, type DialogState } from './slices/dialog.ts';
import { messagesReducer, type MessagesState } from './slices/messages.ts';
import { playersReducer, type PlayersState } from './slices/players.ts';
import { ravensReducer, type RavensState } from './slices/ravens.ts';
import {
  realmClockReducer,
  realmGoalReducer,
  seasonReducer,
  type RealmClockState,
  type RealmGoalState,
  type SeasonState,
} from './slices/realm.ts';
import { DEFAULT_SETTINGS, settingsReducer, type Settings } from './slices/settings.ts';
import type { SliceReducer } from './slices/slice-reducer.ts';
import { signpostsReducer, type SignpostsState } from './slices/signposts.ts';
import { storyCardReducer, type StoryCardState } from './slices/story-card.ts';

export interface ClientState {
  readonly buttons: ButtonsState;
  readonly chat: ChatState;
  readonly messages: MessagesState;
  readonly character: CharacterState;
  readonly players: PlayersState;
  readonly compass: CompassState;
  readonly settings: Settings;
  readonly realmClock: RealmClockState;
  readonly realmGoal: RealmGoalState;
  readonly season: SeasonState;
  readonly ravens: RavensState;
  readonly signposts: SignpostsState;
  readonly deeds: DeedsState;
  readonly storyCard: StoryCardState;
  readonly dialog: DialogState;
}

export type SliceName = keyof ClientState;

type SliceReducers = { readonly [K in SliceName]: SliceReducer<ClientState[K]> };

export const sliceReducers: SliceReducers = {
  buttons: buttonsReducer,
  chat: chatReducer,
  messages: messagesReducer,
  character: characterReducer,
  players: playersReducer,
  compass: compassReducer,
  settings: settingsReducer,
  realmClock: realmClockReducer,
  realmGoal: realmGoalReducer,
  season: seasonReducer,
  ravens: ravensReducer,
  signposts: signpostsReducer,
  deeds: deedsReducer,
  storyCard: storyCardReducer,
  dialog: dialogReducer,
};

export const SLICE_NAMES = Object.keys(sliceReducers) as SliceName[];

const SLICE_READERS: { readonly [K in SliceName]: (tree: ClientState) => ClientState[K] } = {
  buttons: (tree) => tree.buttons,
  chat: (tree) => tree.chat,
  messages: (tree) => tree.messages,
  character: (tree) => tree.character,
  players: (tree) => tree.players,
  compass: (tree) => tree.compass,
  settings: (tree) => tree.settings,
  realmClock: (tree) => tree.realmClock,
  realmGoal: (tree) => tree.realmGoal,
  season: (tree) => tree.season,
  ravens: (tree) => tree.ravens,
  signposts: (tree) => tree.signposts,
  deeds: (tree) => tree.deeds,
  storyCard: (tree) => tree.storyCard,
  dialog: (tree) => tree.dialog,
};

/**
 * A tree with every slice in one fixed order, made the same way every time. A spread's copy
 * takes whichever shape the engine's copying settled on so far, which changes after the first
 * few stores: every reader of the tree then sees two shapes and slows down for good.
 */
function treeOf(from: ClientState): ClientState {
  return {
    buttons: from.buttons,
    chat: from.chat,
    messages: from.messages,
    character: from.character,
    players: from.players,
    compass: from.compass,
    settings: from.settings,
    realmClock: from.realmClock,
    realmGoal: from.realmGoal,
    season: from.season,
    ravens: from.ravens,
    signposts: from.signposts,
    deeds: from.deeds,
    storyCard: from.storyCard,
    dialog: from.dialog,
  };
}

/**
 * Every action goes to every slice that can change for it. A slice leaves an action it does not
 * know alone, so only the reducers that name the action's type are asked (and any reducer that
 * names no types at all): a story line costs one reducer, not fifteen. A tree that did not
 * change keeps its identity; one that did gets new values only for the slices that changed.
 */
export function makeRootReducer(reducers: SliceReducers = sliceReducers) {
  type Step = {
    name: SliceName;
    run: (state: any, action: ClientAction) => unknown;
    /** The slice's value in a tree: a plain property read, where `tree[name]` took the engine's slow keyed road for every action. */
    read: (tree: ClientState) => unknown;
  };
  const table = reducers as unknown as Record<SliceName, SliceReducer<unknown>>;
  const step = (name: SliceName, run: Step['run']): Step => ({ name, run, read: SLICE_READERS[name] });
  const everywhere: Step[] = SLICE_NAMES.filter((name) => table[name].handles === undefined).map((name) => step(name, table[name]));
  // For each type, the slices it reaches, each with the very handler for that type.
  const routes = new Map<string, Step[]>();
  for (const name of SLICE_NAMES) {
    const reducer = table[name];
    for (const type of reducer.handles ?? []) {
      const run = reducer.handlerFor?.(type) ?? reducer;
      routes.set(type, [...(routes.get(type) ?? []), step(name, run)]);
    }
  }
  for (const [type, steps] of routes) routes.set(type, [...steps, ...everywhere]);

  // Which slices each type reaches, for the store's held writes (see `defer`): asked for every
  // action while a write is held.
  const slicesOf = new Map<string, ReadonlySet<string>>();
  for (const [type, steps] of routes) slicesOf.set(type, new Set(steps.map((step) => step.name)));
  const everywhereSlices: ReadonlySet<string> = new Set(everywhere.map((step) => step.name));
  const reachesSlice = (type: string, slice: string): boolean => (slicesOf.get(type) ?? everywhereSlices).has(slice);

  // The last two types and their steps: a burst of story lines is one type after another, and
  // the lines between menus, chat and the character's packets alternate with one other type.
  let lastType: string | undefined;
  let lastSteps: Step[] = everywhere;
  let otherType: string | undefined;
  let otherSteps: Step[] = everywhere;

  return Object.assign(rootReducer, { reaches: reachesSlice });

  // `type` is the action's own, when the caller has read it already: an action's type is read
  // at a site that sees every kind of action, and each such read costs more than a plain one.
  function rootReducer(state: ClientState | undefined, action: ClientAction, type: string = action.type): ClientState {
    if (state === undefined) {
      const initial: Record<string, unknown> = {};
      for (const name of SLICE_NAMES) initial[name] = table[name](undefined, action);
      return treeOf(initial as unknown as ClientState);
    }
    // A burst of story lines is one type after another: its steps are found once.
    let steps: Step[];
    if (type === lastType) steps = lastSteps;
    else {
      steps = type === otherType ? otherSteps : (routes.get(type) ?? everywhere);
      otherType = lastType;
      otherSteps = lastSteps;
      lastType = type;
      lastSteps = steps;
    }
    const current = state as unknown as Record<string, unknown>;
    let next: Record<string, unknown> | null = null;
    for (let i = 0; i < steps.length; i++) {
      const step = steps[i];
      const before = step.read(state);
      const after = step.run(before, action);
      if (after !== before) {
        // Asked only on a change: a list that grew in place comes back as itself.
        if (next === null) next = ownedInBatch(state) ? current : (adopt(treeOf(state)) as unknown as Record<string, unknown>);
        next[step.name] = after;
      }
    }
    return next === null ? state : (next as unknown as ClientState);
  }
}

export const rootReducer = makeRootReducer();

/** Store members beyond Redux's own. */
export interface Batching {
  /**
   * Runs `work` with the subscribers held back; they hear once at the end if anything was
   * dispatched meanwhile. Batches nest: only the outermost one notifies.
   */
  batch<R>(work: () => R): R;
  /**
   * Reads from the tree without keeping it: `selector` must answer a value of its own making
   * (a text, a number, a new list) or one an action brought in whole and no reducer builds on
   * (the settings record, a card table); never a list or record the reducers build (the story,
   * the chat, the character, a slice holding them), which may still grow in place until the
   * next `getState`. Use `getState` for anything else.
   */
  read<R>(selector: (state: any) => R, options?: ReadOptions): R;
  /**
   * `read` without first trimming the lists that ran past their limit in this batch (see
   * append-scope.ts): for selectors that look at no list a reducer caps (the story, the chat),
   * or only through a helper that knows (`hasCardEntry`). A `read` per story line would trim
   * the story once per line.
   */
  peek<R>(selector: (state: any) => R): R;
  /**
   * Runs `write` before anyone next reads the tree (`getState`, `read`), before the next action
   * that reaches slice `slice` (any action, when not named) and before the batch reaches
   * Redux; at once outside a batch. For a writer that would otherwise dispatch a new value of
   * the same thing for every line of a batch (the open story card): nobody can see any but its
   * last, and the slice sees its changes in the order they were made. `write` may dispatch; a
   * `write` already waiting is not queued twice.
   */
  defer(write: () => void, slice?: string): void;
}

export interface ReadOptions {
  /**
   * Leave the lists that ran past their limit in this batch as they are (append-scope.ts), for
   * a selector that looks only at the newest end of a list (the story's last entries): trimming
   * them for every menu cost a move of the whole story each time.
   */
  readonly untrimmed?: boolean;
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

/**
 * Holds back subscriber notices during a batch, so screens redraw once per piece of text.
 *
 * Inside a batch the actions run through the reducer here, and the tree they make reaches
 * Redux once, when the outermost batch ends: Redux's per-action work (its checks, its listener
 * round) cost as much as the reducers themselves for a story line. Middleware sits outside this
 * enhancer and sees what is dispatched through it (the store's maker lets the actions its
 * middleware would pass on untouched go below it), and nobody can tell the difference: `getState` and
 * `read` answer the batch's tree, and subscribers only ever heard at the end of a batch.
 */
export const batchingEnhancer: StoreEnhancer<Batching> = (next) => (reducer, preloaded) => {
  type State = ReturnType<typeof reducer>;
  type AnyReducer = (state: State | undefined, action: { type: string; state?: State }, type?: string) => State;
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
  // Values the reducers made in a batch and nobody has read since: see append-scope.ts. Only
  // `getState` hands the tree out, so only `getState` ends their growth in place; a screen
  // that reads after every batch ends it then, and a page nobody looks at copies nothing.
  let growing: Owned = new WeakSet();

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
    if (!dispatched) return;
    dispatched = false;
    settle();
    const state = working;
    working = undefined;
    // Redux hears every batch that ran an action, changed or not, as subscribers always did.
    store.dispatch({ type: BATCH_COMMIT, state: state ?? store.getState() } as never);
  };

  // Writes waiting for the next look at the tree (see `defer`), each with the slice it writes.
  let deferred: { readonly write: () => void; readonly slice: string | undefined }[] = [];
  const runDeferred = () => {
    while (deferred.length > 0) {
      const writes = deferred;
      deferred = [];
      for (const { write } of writes) write();
    }
  };
  const reaches = (type: string, slice: string | undefined) => {
    const known = (current as { reaches?: (type: string, slice: string) => boolean }).reaches;
    return slice === undefined || known === undefined || known(type, slice);
  };
  const waitsFor = (type: string) => {
    for (const held of deferred) if (reaches(type, held.slice)) return true;
    return false;
  };

  const defer = (write: () => void, slice?: string) => {
    if (depth === 0) write();
    else if (!deferred.some((held) => held.write === write)) deferred.push({ write, slice });
  };

  const batch = <R>(work: () => R): R => {
    depth++;
    try {
      return work();
    } finally {
      if (depth === 1) {
        // Still inside the batch, so that what the writes dispatch joins it.
        try {
          runDeferred();
        } finally {
          depth--;
          commit();
        }
      } else depth--;
    }
  };

  // `type`: the action's type as the caller read it (see `BELOW_MIDDLEWARE`).
  const dispatch = ((action: Parameters<typeof store.dispatch>[0], known?: unknown) => {
    if (depth === 0) return store.dispatch(action);
    const type = checkAction(action, known === undefined ? (action as { type?: unknown } | null)?.type : known);
    if (reducing) throw new Error('Reducers may not dispatch actions.');
    // A held write goes first into the slice it writes, so that slice sees every change in order.
    if (deferred.length > 0 && waitsFor(type)) runDeferred();
    const outer = enterScope(growing);
    reducing = true;
    try {
      working = current(working ?? store.getState(), action as { type: string }, type);
    } finally {
      reducing = false;
      leaveScope(outer);
    }
    dispatched = true;
    return action;
  }) as typeof store.dispatch;

  const tree = (): State => {
    if (reducing) throw new Error('A reducer may not read the store.');
    runDeferred();
    settle();
    return working ?? store.getState();
  };

  const getState = () => {
    // Held writes and trims first, while what they make still belongs to the batch: whoever
    // reads the tree may keep what they read, so nothing in it may grow in place after this.
    const handedOut = tree();
    growing = new WeakSet();
    return handedOut;
  };

  const read = <R>(selector: (state: State) => R, options?: ReadOptions): R => {
    if (options?.untrimmed !== true) return selector(tree());
    if (reducing) throw new Error('A reducer may not read the store.');
    runDeferred();
    return selector(working ?? store.getState());
  };

  const peek = <R>(selector: (state: State) => R): R => {
    if (reducing) throw new Error('A reducer may not read the store.');
    return selector(working ?? store.getState());
  };

  const replaceReducer = (nextReducer: typeof reducer) => {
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
    read,
    peek,
    defer,
    replaceReducer,
    [OBSERVABLE]: observable,
    [BELOW_MIDDLEWARE]: dispatch,
  };
};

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

export interface ClientStoreOptions {
  /** The settings loaded at start (see `loadSettings`). */
  settings?: Settings;
  /** Any other slices to start from (tests, a restored page). */
  preloaded?: Partial<ClientState>;
  chatClock?: ChatClock;
  /** Other reducers for some slices: for measuring alternatives side by side. */
  sliceReducers?: Partial<typeof sliceReducers>;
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
  const store = configureStore({
    reducer: reducer as (state: ClientState | undefined, action: { type: string }) => ClientState,
    preloadedState,
    // The development checks walk the whole tree on every action: with a story line per
    // action they would cost more than everything else together. They would also take the
    // in-place growth of values nobody has read yet (append-scope.ts) for a mutation.
    middleware: (getDefault) =>
      getDefault({ immutableCheck: false, serializableCheck: false, actionCreatorCheck: false }).concat(
        chatRecordMiddleware(chatClock),
      ),
    enhancers: (getDefault) => getDefault({ autoBatch: false }).concat(batchingEnhancer),
    devTools: false,
  });
  const { batch } = store;
  // Inside a batch a plain action other than a chat line passes the thunk and chat-record
  // middleware untouched: it goes straight to the batch, which spares a story line the two
  // middleware calls that cost as much as its reducer. Thunks, chat lines and anything outside
  // a batch take the whole chain.
  const throughMiddleware = store.dispatch;
  const below = (store as unknown as { [BELOW_MIDDLEWARE]: (action: never, type: unknown) => unknown })[BELOW_MIDDLEWARE];
  // Made here, in one shape for every store: the middleware's copy of the store takes the
  // shape the engine's object copying has settled on so far, which changes after the first few
  // stores (tests, benchmarks), and every caller then slows down for the rest of the run.
  const made = {
    dispatch: ((action: unknown) => {
      if (batchDepth > 0 && typeof action === 'object' && action !== null) {
        // Read once here and handed down: every read of it sees every kind of action.
        const type = (action as { type?: unknown }).type;
        if (type !== ActionType.ADD_CHAT_MESSAGE) return below(action as never, type);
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
    read: store.read,
    peek: store.peek,
    defer: store.defer,
    [OBSERVABLE]: (store as unknown as Record<typeof OBSERVABLE, unknown>)[OBSERVABLE],
  };
  return made as unknown as typeof store;
}

export type ClientStore = ReturnType<typeof createClientStore>;
export type ClientDispatch = ClientStore['dispatch'];

export { DEFAULT_SETTINGS };
