import { ActionType as T, type ClientAction } from '../actions.ts';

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

/** Appends one entry, keeping the newest ones within the limit. */
export function appendCapped<T>(list: readonly T[], item: T, limit: number): T[] {
  const n = list.length;
  // One copy either way: slicing off the oldest is the copy we would have made to append.
  const next = n >= limit ? list.slice(n - limit + 1) : list.slice();
  next.push(item);
  return next;
}

export function messagesReducer(state: MessagesState = initialMessages, action: ClientAction): MessagesState {
  switch (action.type) {
    case T.ADD_MESSAGE:
      return typeof action.message === 'string' ? appendCapped(state, action.message, STORY_LIMIT) : state;
    case T.CLEAR_MESSAGES:
      return state.length === 0 ? state : initialMessages;
    case T.TAKE_BACK_KILL_LINES:
      return withoutTrailingKillLines(state);
    case T.UPDATE_STORY_CARD: {
      if (typeof action.message !== 'string' || action.id === undefined || action.id === null) return state;
      const head = `${CARD_ENTRY_PREFIX}{"id":${String(action.id)},`;
      const at = state.findIndex((entry) => entry.startsWith(head));
      if (at < 0) return state;
      const next = state.slice();
      next[at] = action.message;
      return next;
    }
    default:
      return state;
  }
}
