import { ActionType as T } from '../actions.ts';
import { sliceReducer } from './slice-reducer.ts';

export interface StoryCardState {
  /** The story card being filled. */
  readonly openId?: number | string;
  readonly death?: unknown;
  /** The card-game table. */
  readonly bj?: unknown;
  /** The forge offer. */
  readonly forge?: unknown;
}

export const initialStoryCard: StoryCardState = Object.freeze({});

// Written out field by field: every card opens and closes the slice's `openId`, and a spread
// or rest with a computed key takes the engine's slow road each time.
function withField(state: StoryCardState, field: keyof StoryCardState, value: unknown): StoryCardState {
  if (value === undefined ? !(field in state) : state[field] === value) return state;
  const next: Record<string, unknown> = {};
  let had = false;
  for (const key in state) {
    if (key !== field) next[key] = state[key as keyof StoryCardState];
    else if (value !== undefined) {
      next[key] = value;
      had = true;
    }
  }
  if (value !== undefined && !had) next[field] = value;
  return next as StoryCardState;
}

export const storyCardReducer = sliceReducer<StoryCardState>(initialStoryCard, {
  [T.STORY_CARD_OPEN]: (state, action) => withField(state, 'openId', action.id),
  [T.STORY_CARD_DEATH]: (state, action) => withField(state, 'death', action.card),
  [T.STORY_BJ]: (state, action) => withField(state, 'bj', action.bj),
  [T.STORY_FORGE]: (state, action) => withField(state, 'forge', action.forge),
});
