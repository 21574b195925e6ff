// Action types of the store and makers for the ones the client dispatches in many places.
// Every action is a plain record with a `type` string and its own fields; the settings and
// dialog actions carry a `payload` and are made by their slices' makers.
import type { dialogActions } from './slices/dialog.ts';
import type { updateSettings } from './slices/settings.ts';

export const ActionType = Object.freeze({
  SET_BUTTONS: 'SET_BUTTONS',
  CLEAR_BUTTONS: 'CLEAR_BUTTONS',
  DEACTIVATE_COMPASS: 'DEACTIVATE_COMPASS',

  ADD_CHAT_MESSAGE: 'ADD_CHAT_MESSAGE',
  ADD_REACTION: 'ADD_REACTION',
  MENTIONED: 'MENTIONED',
  MENTIONS_SEEN: 'MENTIONS_SEEN',
  ACTIVATE_CHAT: 'ACTIVATE_CHAT',
  DEACTIVATE_CHAT: 'DEACTIVATE_CHAT',
  CLEAR_CHAT: 'CLEAR_CHAT',

  ADD_MESSAGE: 'ADD_MESSAGE',
  CLEAR_MESSAGES: 'CLEAR_MESSAGES',
  TAKE_BACK_KILL_LINES: 'TAKE_BACK_KILL_LINES',
  UPDATE_STORY_CARD: 'UPDATE_STORY_CARD',

  UPDATE_CHARACTER: 'UPDATE_CHARACTER',
  CLEAR_CHARACTER: 'CLEAR_CHARACTER',

  ADD_PLAYER: 'ADD_PLAYER',
  REMOVE_PLAYER: 'REMOVE_PLAYER',
  CLEAR_PLAYERS: 'CLEAR_PLAYERS',
  SET_PLAYER_CLIENT: 'SET_PLAYER_CLIENT',

  UPDATE_REALM_CLOCK: 'UPDATE_REALM_CLOCK',
  RESET_REALM_CLOCK: 'RESET_REALM_CLOCK',
  UPDATE_REALM_GOAL: 'UPDATE_REALM_GOAL',
  SET_WEATHER: 'SET_WEATHER',
  PLAY_FX: 'PLAY_FX',

  RAVENS_UNREAD: 'RAVENS_UNREAD',
  RAVEN_LINE: 'RAVEN_LINE',
  RAVEN_END: 'RAVEN_END',
  RAVENS_OPEN: 'RAVENS_OPEN',
  RAVEN_CAPS: 'RAVEN_CAPS',
  RAVEN_SENT_LINE: 'RAVEN_SENT_LINE',
  RAVEN_SENT_END: 'RAVEN_SENT_END',
  RAVENS_TAB: 'RAVENS_TAB',
  RAVEN_GONE: 'RAVEN_GONE',
  RAVEN_RESULT: 'RAVEN_RESULT',
  RAVENS_CLOSE: 'RAVENS_CLOSE',

  SIGN_ADD: 'SIGN_ADD',
  SIGN_REMOVE: 'SIGN_REMOVE',

  DEED_TITLES: 'DEED_TITLES',
  ORDER_TAGS: 'ORDER_TAGS',
  ORDER_BANNERS: 'ORDER_BANNERS',
  DEED_CARD: 'DEED_CARD',
  DEED_END: 'DEED_END',
  DEEDS_OPEN: 'DEEDS_OPEN',
  DEED_NOTE: 'DEED_NOTE',
  DEEDS_TIMEOUT: 'DEEDS_TIMEOUT',
  DEEDS_CLOSE: 'DEEDS_CLOSE',

  STORY_CARD_OPEN: 'STORY_CARD_OPEN',
  STORY_CARD_DEATH: 'STORY_CARD_DEATH',
  STORY_BJ: 'STORY_BJ',
  STORY_FORGE: 'STORY_FORGE',
} as const);

/** Every action type the client makes: the constants above and the settings and dialog makers' own. */
export type ActionTypeName =
  | (typeof ActionType)[keyof typeof ActionType]
  | (typeof dialogActions)[keyof typeof dialogActions]['type']
  | typeof updateSettings.type;

/** Any action: a type and fields of its own. Reducers read the fields they know defensively. */
export interface ClientAction {
  type: string;
  [field: string]: unknown;
}

export type CharacterData = Record<string, unknown>;

const T = ActionType;

// The common actions, as named by the store's interface.
export const updateCharacter = (data: CharacterData) => ({ type: T.UPDATE_CHARACTER, data });
export const clearButtons = () => ({ type: T.CLEAR_BUTTONS });
export const deactivateCompass = () => ({ type: T.DEACTIVATE_COMPASS });
export const clearCharacter = () => ({ type: T.CLEAR_CHARACTER });
export const clearChat = () => ({ type: T.CLEAR_CHAT });

// The ones the dispatcher and the later line handlers make.
export const setButtons = (buttons: readonly string[], compass: boolean) => ({ type: T.SET_BUTTONS, buttons, compass });
export const addMessage = (message: string) => ({ type: T.ADD_MESSAGE, message });
export const clearMessages = () => ({ type: T.CLEAR_MESSAGES });
export const takeBackKillLines = () => ({ type: T.TAKE_BACK_KILL_LINES });
export const updateStoryCard = (id: string | number, message: string) => ({ type: T.UPDATE_STORY_CARD, id, message });
export const addChatMessage = (message: string) => ({ type: T.ADD_CHAT_MESSAGE, message });
export const addReaction = (key: string, code: string, name: string) => ({ type: T.ADD_REACTION, key, code, name });
export const mentioned = (from: string) => ({ type: T.MENTIONED, from });
export const mentionsSeen = () => ({ type: T.MENTIONS_SEEN });
export const activateChat = () => ({ type: T.ACTIVATE_CHAT });
export const deactivateChat = () => ({ type: T.DEACTIVATE_CHAT });
export const addPlayer = (name: string, info: string) => ({ type: T.ADD_PLAYER, name, info });
export const removePlayer = (name: string) => ({ type: T.REMOVE_PLAYER, name });
export const clearPlayers = () => ({ type: T.CLEAR_PLAYERS });
export const setPlayerClient = (name: string, client: string) => ({ type: T.SET_PLAYER_CLIENT, name, client });

// The ravens window's own actions.
export const ravensOpen = (to?: string) => (to === undefined ? { type: T.RAVENS_OPEN } : { type: T.RAVENS_OPEN, to });
export const ravensClose = () => ({ type: T.RAVENS_CLOSE });
export const ravensTab = (tab: 'in' | 'sent') => ({ type: T.RAVENS_TAB, tab });
export const ravenGone = (id: number | string, sent: boolean) => ({ type: T.RAVEN_GONE, id, sent });
export const ravenResult = (text: string) => ({ type: T.RAVEN_RESULT, text });
