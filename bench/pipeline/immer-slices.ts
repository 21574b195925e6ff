// The story and chat slices written the Redux Toolkit way (Immer drafts), with the same
// effects as the plain reducers the store uses; measured side by side in run.ts.
import { createReducer } from '@reduxjs/toolkit';
import type { ChatRecord } from '../../client/state/chat-record.ts';
import { initialChat, CHAT_LIMIT, REACTION_KEY_LIMIT, type ChatState } from '../../client/state/slices/chat.ts';
import { initialMessages, STORY_LIMIT, CARD_ENTRY_PREFIX, isKillLine, type MessagesState } from '../../client/state/slices/messages.ts';

type Fields = { type: string; [field: string]: any };

export const immerMessagesReducer = createReducer(initialMessages as MessagesState, (builder) =>
  builder
    .addCase('ADD_MESSAGE', (state, action: Fields) => {
      if (typeof action.message !== 'string') return;
      const draft = state as string[];
      draft.push(action.message);
      if (draft.length > STORY_LIMIT) draft.splice(0, draft.length - STORY_LIMIT);
    })
    .addCase('CLEAR_MESSAGES', (state) => (state.length === 0 ? undefined : []))
    .addCase('TAKE_BACK_KILL_LINES', (state) => {
      let cut = state.length;
      let killed = false;
      while (cut > 0) {
        const entry = state[cut - 1];
        if (entry.trim() === '') cut--;
        else if (isKillLine(entry)) {
          killed = true;
          cut--;
        } else break;
      }
      if (killed) (state as string[]).length = cut;
    })
    .addCase('UPDATE_STORY_CARD', (state, action: Fields) => {
      const head = `${CARD_ENTRY_PREFIX}{"id":${String(action.id)},`;
      const at = state.findIndex((entry) => entry.startsWith(head));
      if (at >= 0 && typeof action.message === 'string') (state as string[])[at] = action.message;
    }),
);

type DraftChat = {
  messages: ChatRecord[];
  active: boolean;
  reactions: Record<string, Record<string, string[]>>;
  mentionsUnread: number;
  reactionOrder: string[];
};

export const immerChatReducer = createReducer(initialChat as ChatState, (builder) =>
  builder
    .addCase('ADD_CHAT_MESSAGE', (state, action: Fields) => {
      if (!action.record) return;
      const draft = state as DraftChat;
      draft.messages.push(action.record);
      if (draft.messages.length > CHAT_LIMIT) draft.messages.splice(0, draft.messages.length - CHAT_LIMIT);
    })
    .addCase('ADD_REACTION', (state, action: Fields) => {
      const draft = state as DraftChat;
      const { key, code, name } = action;
      const forKey = Object.prototype.hasOwnProperty.call(draft.reactions, key) ? draft.reactions[key] : undefined;
      if (forKey?.[code]?.includes(name)) return;
      if (!forKey) {
        draft.reactions[key] = {};
        draft.reactionOrder.push(key);
      }
      (draft.reactions[key][code] ??= []).push(name);
      while (draft.reactionOrder.length > REACTION_KEY_LIMIT) delete draft.reactions[draft.reactionOrder.shift()!];
    })
    .addCase('MENTIONED', (state) => {
      (state as DraftChat).mentionsUnread++;
    })
    .addCase('MENTIONS_SEEN', (state) => {
      if (state.mentionsUnread !== 0) (state as DraftChat).mentionsUnread = 0;
    })
    .addCase('ACTIVATE_CHAT', (state) => {
      (state as DraftChat).active = true;
    })
    .addCase('DEACTIVATE_CHAT', (state) => {
      (state as DraftChat).active = false;
    })
    .addCase('CLEAR_CHAT', (state) => {
      const draft = state as DraftChat;
      draft.messages = [];
      draft.reactions = {};
      draft.reactionOrder = [];
    }),
);
