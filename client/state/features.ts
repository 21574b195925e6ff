// The store's slices, each declared once: its name, its reducer (which holds its initial state
// and names the action types it handles) and whether its reducers may grow values in place
// inside a batch. The store's tree, its routing of actions to slices, its looks and the type
// `ClientState` are all made from this table.
//
// Adding a feature: write its slice in its own folder (a `sliceReducer` of its initial state
// and one handler per action type, the types as constants in actions.ts), add one line here,
// and hand its collaborators in from the composition module (main.tsx). Its line forms are
// registered in lines/router.ts, whose filter is made from them.
import { buttonsReducer, compassReducer } from './slices/buttons.ts';
import { characterReducer } from './slices/character.ts';
import { chatReducer } from './slices/chat.ts';
import { deedsReducer } from './slices/deeds.ts';
import { dialogReducer } from './slices/dialog.ts';
import { messagesReducer } from './slices/messages.ts';
import { playersReducer } from './slices/players.ts';
import { ravensReducer } from './slices/ravens.ts';
import { realmClockReducer, realmGoalReducer, seasonReducer } from './slices/realm.ts';
import { settingsReducer } from './slices/settings.ts';
import { signpostsReducer } from './slices/signposts.ts';
import { storyCardReducer } from './slices/story-card.ts';
import type { SliceReducer } from './slices/slice-reducer.ts';

export interface SliceDeclaration<N extends string = string, S = unknown, G extends boolean = boolean> {
  readonly name: N;
  readonly reducer: SliceReducer<S>;
  /**
   * Whether the slice's reducers get the store's growth (growth.ts) and may change what the
   * running batch made in place. A slice that does not is replaced whole on every change, so
   * a look may hand it out as it is.
   */
  readonly grows: G;
}

function slice<N extends string, S>(name: N, reducer: SliceReducer<S>): SliceDeclaration<N, S, false>;
function slice<N extends string, S>(name: N, reducer: SliceReducer<S>, options: { grows: true }): SliceDeclaration<N, S, true>;
function slice<N extends string, S>(name: N, reducer: SliceReducer<S>, options?: { grows: true }): SliceDeclaration<N, S, boolean> {
  return Object.freeze({ name, reducer, grows: options?.grows === true });
}

/** In the order the tree holds them. */
export const SLICES = [
  slice('buttons', buttonsReducer),
  slice('chat', chatReducer, { grows: true }),
  slice('messages', messagesReducer, { grows: true }),
  slice('character', characterReducer, { grows: true }),
  slice('players', playersReducer),
  slice('compass', compassReducer),
  slice('settings', settingsReducer),
  slice('realmClock', realmClockReducer),
  slice('realmGoal', realmGoalReducer),
  slice('season', seasonReducer),
  slice('ravens', ravensReducer, { grows: true }),
  slice('signposts', signpostsReducer, { grows: true }),
  slice('deeds', deedsReducer, { grows: true }),
  slice('storyCard', storyCardReducer),
  slice('dialog', dialogReducer),
] as const;

type Declared = (typeof SLICES)[number];

export type ClientState = { readonly [D in Declared as D['name']]: D extends SliceDeclaration<string, infer S> ? S : never };

export type SliceName = keyof ClientState;

/** The slices that are replaced whole on every change (see `SliceDeclaration.grows`). */
export type StableSliceName = Extract<Declared, { readonly grows: false }>['name'];
