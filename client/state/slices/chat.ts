import { ActionType as T, type ClientAction } from '../actions.ts';
import type { ChatRecord } from '../chat-record.ts';
import { appendCapped } from './messages.ts';

export const CHAT_LIMIT = 1000;
export const REACTION_KEY_LIMIT = 300;

/** Names that reacted, by reaction code, by message key. */
export type Reactions = Readonly<Record<string, Readonly<Record<string, readonly string[]>>>>;

export interface ChatState {
  readonly messages: readonly ChatRecord[];
  readonly active: boolean;
  readonly reactions: Reactions;
  readonly mentionsUnread: number;
  /**
   * Message keys of `reactions` in the order they were first reacted to. A record cannot keep
   * that order itself: the realm's keys are base-36 hashes, and the all-digit ones would be
   * enumerated first, in numeric order, so the wrong keys would be dropped at the limit.
   */
  readonly reactionOrder: readonly string[];
}

export const initialChat: ChatState = Object.freeze({
  messages: Object.freeze([] as ChatRecord[]),
  active: false,
  reactions: Object.freeze({}),
  mentionsUnread: 0,
  reactionOrder: Object.freeze([] as string[]),
});

function addReaction(state: ChatState, key: string, code: string, name: string): ChatState {
  const forKey = Object.prototype.hasOwnProperty.call(state.reactions, key) ? state.reactions[key] : undefined;
  const names = forKey && Object.prototype.hasOwnProperty.call(forKey, code) ? forKey[code] : undefined;
  if (names?.includes(name)) return state;
  let reactions: Record<string, Readonly<Record<string, readonly string[]>>> = {
    ...state.reactions,
    [key]: { ...forKey, [code]: names ? [...names, name] : [name] },
  };
  // A state built elsewhere may lack the order; its keys' own order is the best guess then.
  let order: readonly string[] = state.reactionOrder ?? Object.keys(state.reactions);
  if (!forKey) order = [...order, key];
  if (order.length > REACTION_KEY_LIMIT) {
    const dropped = order.slice(0, order.length - REACTION_KEY_LIMIT);
    order = order.slice(order.length - REACTION_KEY_LIMIT);
    for (const gone of dropped) delete reactions[gone];
  }
  return { ...state, reactions, reactionOrder: order };
}

export function chatReducer(state: ChatState = initialChat, action: ClientAction): ChatState {
  switch (action.type) {
    case T.ADD_CHAT_MESSAGE: {
      // The store's chat middleware turns the line into its record (running id and time).
      const record = action.record as ChatRecord | undefined;
      if (!record || typeof record !== 'object') return state;
      return { ...state, messages: appendCapped(state.messages, record, CHAT_LIMIT) };
    }
    case T.ADD_REACTION: {
      const { key, code, name } = action;
      if (typeof key !== 'string' || typeof code !== 'string' || typeof name !== 'string') return state;
      return addReaction(state, key, code, name);
    }
    case T.MENTIONED:
      return { ...state, mentionsUnread: state.mentionsUnread + 1 };
    case T.MENTIONS_SEEN:
      return state.mentionsUnread === 0 ? state : { ...state, mentionsUnread: 0 };
    case T.ACTIVATE_CHAT:
      return state.active ? state : { ...state, active: true };
    case T.DEACTIVATE_CHAT:
      return state.active ? { ...state, active: false } : state;
    case T.CLEAR_CHAT:
      return { ...state, messages: initialChat.messages, reactions: initialChat.reactions, reactionOrder: initialChat.reactionOrder };
    default:
      return state;
  }
}
