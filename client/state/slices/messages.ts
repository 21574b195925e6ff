import { ActionType as T } from '../actions.ts';
import { sliceReducer } from './slice-reducer.ts';
import { appendCapped } from '../append-scope.ts';

export const STORY_LIMIT = 500;

/** The start of every story card entry; its JSON record follows. */
export const CARD_ENTRY_PREFIX = '\u0001CARD';

export type MessagesState = readonly string[];

export const initialMessages: MessagesState = Object.freeze([] as string[]);

const KILL_LINES = [/^You killed it\./, /^You have earned [\d,]+ experience/];

export function isKillLine(entry: string): boolean {
  const text = entry.trim();
  return text !== '' && KILL_LINES.some((re) => re.test(text));
}

/** The story without its trailing kill lines and the blank lines among them. */
export function withoutTrailingKillLines(story: MessagesState): MessagesState {
  let cut = story.length;
  let killed = false;
  while (cut > 0) {
    const entry = story[cut - 1];
    if (entry.trim() === '') cut--;
    else if (isKillLine(entry)) {
      killed = true;
      cut--;
    } else break;
  }
  return killed ? story.slice(0, cut) : story;
}

export const messagesReducer = sliceReducer<MessagesState>(initialMessages, {
  [T.ADD_MESSAGE]: (state, action) =>
    typeof action.message === 'string' ? appendCapped(state, action.message, STORY_LIMIT) : state,
  [T.CLEAR_MESSAGES]: (state) => (state.length === 0 ? state : initialMessages),
  [T.TAKE_BACK_KILL_LINES]: withoutTrailingKillLines,
  [T.UPDATE_STORY_CARD]: (state, action) => {
    if (typeof action.message !== 'string' || action.id === undefined || action.id === null) return state;
    const head = `${CARD_ENTRY_PREFIX}{"id":${String(action.id)},`;
    const at = state.findIndex((entry) => entry.startsWith(head));
    if (at < 0) return state;
    const next = state.slice();
    next[at] = action.message;
    return next;
  },
});
