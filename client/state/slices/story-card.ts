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

function withField(state: StoryCardState, field: keyof StoryCardState, value: unknown): StoryCardState {
  if (value === undefined) {
    if (!(field in state)) return state;
    const { [field]: _gone, ...rest } = state;
    return rest;
  }
  return state[field] === value ? state : { ...state, [field]: value };
}

export const storyCardReducer = sliceReducer<StoryCardState>(initialStoryCard, {
  [T.STORY_CARD_OPEN]: (state, action) => withField(state, 'openId', action.id),
  [T.STORY_CARD_DEATH]: (state, action) => withField(state, 'death', action.card),
  [T.STORY_BJ]: (state, action) => withField(state, 'bj', action.bj),
  [T.STORY_FORGE]: (state, action) => withField(state, 'forge', action.forge),
});
