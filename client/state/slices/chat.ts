import { ActionType as T } from '../actions.ts';
import { sliceReducer } from './slice-reducer.ts';
import type { ChatRecord } from '../chat-record.ts';
import { adopt, appendCapped, ownedInBatch } from '../append-scope.ts';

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

export const chatReducer = sliceReducer<ChatState>(initialChat, {
  [T.ADD_CHAT_MESSAGE]: (state, action) => {
    // The store's chat middleware turns the line into its record (running id and time).
    const record = action.record as ChatRecord | undefined;
    if (!record || typeof record !== 'object') return state;
    const messages = appendCapped(state.messages, record, CHAT_LIMIT);
    if (messages === state.messages) return state; // grew in place: see append-scope.ts
    if (ownedInBatch(state)) {
      (state as { messages: readonly ChatRecord[] }).messages = messages;
      return state;
    }
    return adopt({ ...state, messages });
  },
  [T.ADD_REACTION]: (state, action) => {
    const { key, code, name } = action;
    if (typeof key !== 'string' || typeof code !== 'string' || typeof name !== 'string') return state;
    return addReaction(state, key, code, name);
  },
  [T.MENTIONED]: (state) => ({ ...state, mentionsUnread: state.mentionsUnread + 1 }),
  [T.MENTIONS_SEEN]: (state) => (state.mentionsUnread === 0 ? state : { ...state, mentionsUnread: 0 }),
  [T.ACTIVATE_CHAT]: (state) => (state.active ? state : { ...state, active: true }),
  [T.DEACTIVATE_CHAT]: (state) => (state.active ? { ...state, active: false } : state),
  [T.CLEAR_CHAT]: (state) => ({
    ...state,
    messages: initialChat.messages,
    reactions: initialChat.reactions,
    reactionOrder: initialChat.reactionOrder,
  }),
});
