import { ActionType as T } from '../actions.ts';
import { sliceReducer } from './slice-reducer.ts';
import type { ChatRecord } from '../chat-record.ts';
import type { Growth } from '../growth.ts';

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

type NamesByCode = Readonly<Record<string, readonly string[]>>;

const hasOwn = (record: object, key: string) => Object.prototype.hasOwnProperty.call(record, key);

/** Sets a field as data, even one named like an object member ("__proto__"). */
function setOwn<V>(record: Record<string, V>, key: string, value: V): void {
  if (key === '__proto__') Object.defineProperty(record, key, { value, enumerable: true, writable: true, configurable: true });
  else record[key] = value;
}

/**
 * A copy of the reactions. With hundreds of keys the record is a hash table, and building the
 * copy key by key is about twice as fast as spreading it.
 */
function copyReactions(reactions: Reactions): Record<string, NamesByCode> {
  const copy: Record<string, NamesByCode> = {};
  for (const key in reactions) if (hasOwn(reactions, key)) setOwn(copy, key, reactions[key]);
  return copy;
}

// The first reaction of a batch copies the record (and the chat state); the ones after it in
// the same batch change those copies in place, as nobody can have read them yet.
function addReaction(state: ChatState, key: string, code: string, name: string, growth: Growth): ChatState {
  const forKey = hasOwn(state.reactions, key) ? state.reactions[key] : undefined;
  const names = forKey && hasOwn(forKey, code) ? forKey[code] : undefined;
  if (names?.includes(name)) return state;
  const inner: Record<string, readonly string[]> = { ...forKey };
  setOwn(inner, code, names ? [...names, name] : [name]);
  const reactions = growth.owns(state.reactions)
    ? (state.reactions as Record<string, NamesByCode>)
    : growth.adopt(copyReactions(state.reactions));
  setOwn(reactions, key, inner);
  // A state built elsewhere may lack the order; its keys' own order is the best guess then.
  let order: readonly string[] = state.reactionOrder ?? Object.keys(state.reactions);
  if (!forKey) {
    if (growth.owns(order)) (order as string[]).push(key);
    else order = growth.adopt([...order, key]);
  }
  if (order.length > REACTION_KEY_LIMIT) {
    const drop = order.length - REACTION_KEY_LIMIT;
    for (let i = 0; i < drop; i++) delete reactions[order[i]];
    if (growth.owns(order)) (order as string[]).splice(0, drop);
    else order = growth.adopt(order.slice(drop));
  }
  if (growth.owns(state)) {
    const own = state as { reactions: Reactions; reactionOrder: readonly string[] };
    own.reactions = reactions;
    own.reactionOrder = order;
    return state;
  }
  return growth.adopt({ ...state, reactions, reactionOrder: order });
}

export const chatReducer = sliceReducer<ChatState>(initialChat, {
  [T.ADD_CHAT_MESSAGE]: (state, action, growth) => {
    // The store's chat middleware turns the line into its record (running id and time).
    const record = action.record as ChatRecord | undefined;
    if (!record || typeof record !== 'object') return state;
    const messages = growth.appendCapped(state.messages, record, CHAT_LIMIT);
    if (messages === state.messages) return state; // grew in place: see growth.ts
    if (growth.owns(state)) {
      (state as { messages: readonly ChatRecord[] }).messages = messages;
      return state;
    }
    return growth.adopt({ ...state, messages });
  },
  [T.ADD_REACTION]: (state, action, growth) => {
    const { key, code, name } = action;
    if (typeof key !== 'string' || typeof code !== 'string' || typeof name !== 'string') return state;
    return addReaction(state, key, code, name, growth);
  },
  [T.MENTIONED]: (state, _action, growth) => growth.withOwnField(state, 'mentionsUnread', state.mentionsUnread + 1),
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
