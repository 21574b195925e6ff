import { ActionType as T, type ClientAction } from '../actions.ts';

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

export function storyCardReducer(state: StoryCardState = initialStoryCard, action: ClientAction): StoryCardState {
  switch (action.type) {
    case T.STORY_CARD_OPEN:
      return withField(state, 'openId', action.id);
    case T.STORY_CARD_DEATH:
      return withField(state, 'death', action.card);
    case T.STORY_BJ:
      return withField(state, 'bj', action.bj);
    case T.STORY_FORGE:
      return withField(state, 'forge', action.forge);
    default:
      return state;
  }
}
