import { configureStore, type Middleware, type StoreEnhancer } from '@reduxjs/toolkit';
import { ActionType, type ClientAction } from './actions.ts';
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

type SliceReducer<K extends SliceName> = (state: ClientState[K] | undefined, action: ClientAction) => ClientState[K];

export const sliceReducers: { readonly [K in SliceName]: SliceReducer<K> } = {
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
  dialog: dialogReducer as SliceReducer<'dialog'>,
};

export const SLICE_NAMES = Object.keys(sliceReducers) as SliceName[];

/**
 * Every action goes to every slice. Written out rather than combined generically: this runs
 * once per story line, and a tree that did not change must keep its identity.
 */
export function makeRootReducer(reducers: { readonly [K in SliceName]: SliceReducer<K> } = sliceReducers) {
  const r = reducers;
  return function rootReducer(state: ClientState | undefined, action: ClientAction): ClientState {
    const s = state ?? ({} as Partial<ClientState>);
    const next: ClientState = {
      buttons: r.buttons(s.buttons, action),
      chat: r.chat(s.chat, action),
      messages: r.messages(s.messages, action),
      character: r.character(s.character, action),
      players: r.players(s.players, action),
      compass: r.compass(s.compass, action),
      settings: r.settings(s.settings, action),
      realmClock: r.realmClock(s.realmClock, action),
      realmGoal: r.realmGoal(s.realmGoal, action),
      season: r.season(s.season, action),
      ravens: r.ravens(s.ravens, action),
      signposts: r.signposts(s.signposts, action),
      deeds: r.deeds(s.deeds, action),
      storyCard: r.storyCard(s.storyCard, action),
      dialog: r.dialog(s.dialog, action),
    };
    if (state) {
      let same = true;
      for (const name of SLICE_NAMES) {
        if (next[name] !== state[name]) {
          same = false;
          break;
        }
      }
      if (same) return state;
    }
    return next;
  };
}

export const rootReducer = makeRootReducer();

/** Store members beyond Redux's own. */
export interface Batching {
  /**
   * Runs `work` with the subscribers held back; they hear once at the end if anything was
   * dispatched meanwhile. Batches nest: only the outermost one notifies.
   */
  batch<R>(work: () => R): R;
}

/** Holds back subscriber notices during a batch, so screens redraw once per piece of text. */
export const batchingEnhancer: StoreEnhancer<Batching> = (next) => (reducer, preloaded) => {
  const store = next(reducer, preloaded);
  let depth = 0;
  let pending = false;
  let listeners: (() => void)[] = [];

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

  store.subscribe(() => {
    if (depth > 0) pending = true;
    else notify();
  });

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

  const batch = <R>(work: () => R): R => {
    depth++;
    try {
      return work();
    } finally {
      depth--;
      if (depth === 0 && pending) {
        pending = false;
        notify();
      }
    }
  };

  return { ...store, subscribe, batch };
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
      return next({ ...a, record: makeChatRecord(a.message, lastId, clock.format(clock.now())) });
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
}

export function createClientStore(options: ClientStoreOptions = {}) {
  const preloadedState: ClientState = {
    ...rootReducer(undefined, { type: '@@talvane/init' }),
    ...options.preloaded,
    ...(options.settings ? { settings: options.settings } : {}),
  };
  return configureStore({
    reducer: rootReducer as (state: ClientState | undefined, action: { type: string }) => ClientState,
    preloadedState,
    // The development checks walk the whole tree on every action: with a story line per
    // action they would cost more than everything else together. Our reducers never mutate.
    middleware: (getDefault) =>
      getDefault({ immutableCheck: false, serializableCheck: false, actionCreatorCheck: false }).concat(
        chatRecordMiddleware(options.chatClock ?? systemChatClock),
      ),
    enhancers: (getDefault) => getDefault({ autoBatch: false }).concat(batchingEnhancer),
    devTools: false,
  });
}

export type ClientStore = ReturnType<typeof createClientStore>;
export type ClientDispatch = ClientStore['dispatch'];

export { DEFAULT_SETTINGS };
