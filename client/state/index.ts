// The state core's public surface: the one store, its actions and readers, the packet
// dispatcher and the seams it calls.
//
// Adding a feature touches its own folder, the two tables and the composition module:
// - its slice: `sliceReducer(initial, { [ActionType.X]: handler })` in its folder, its action
//   types as constants in actions.ts, and one line in `SLICES` (features.ts); `ClientState`,
//   the store's routing of actions and its looks are made from that table. Declare it
//   `{ grows: true }` only if its handlers use the `growth` they are handed (growth.ts).
// - its line forms: a `rowOf([[word, reader], ...])` in lines/, placed once in `LINE_ROWS`
//   (lines/router.ts) in the order tried; the router's trie and its first-letter filter are made
//   from that list, and the router-table test walks every registered form.
// - its collaborators: handed in by main.tsx (the router's and dispatcher's seams).
// Inside a batch, read the store with `look` (only values that never change) or `getState`;
// test builds check that nothing a reader was handed ever changes (reader-check.ts).
export * from './actions.ts';
export { SLICES, type SliceDeclaration } from './features.ts';
export { Growth, NO_GROWTH } from './growth.ts';
export { takeReaderViolations } from './reader-check.ts';
export {
  createClientStore,
  rootReducer,
  makeRootReducer,
  sliceReducers,
  batching,
  treeLook,
  storeDefaults,
  chatRecordMiddleware,
  systemChatClock,
  SLICE_NAMES,
  type ClientState,
  type ClientStore,
  type ClientDispatch,
  type ClientStoreOptions,
  type ChatClock,
  type Batching,
  type TreeLook,
  type StoreMiddleware,
  type BatchingOptions,
  type StableSliceName,
  type SliceName,
} from './store.ts';
export {
  parseChatLine,
  makeChatRecord,
  localTimestamp,
  ANNOUNCEMENT_PREFIXES,
  ANNOUNCEMENT_TITLES,
  type AnnouncementKind,
  type ChatRecord,
  type ParsedChatLine,
} from './chat-record.ts';
export { sliceReducer, withHandles, type SliceReducer, type Handlers } from './slices/slice-reducer.ts';
export { BUTTON_COUNT, eightLabels, type ButtonsState } from './slices/buttons.ts';
export { CHAT_LIMIT, REACTION_KEY_LIMIT, type ChatState, type Reactions } from './slices/chat.ts';
export { STORY_LIMIT, CARD_ENTRY_PREFIX, isKillLine, type MessagesState } from './slices/messages.ts';
export type { CharacterState } from './slices/character.ts';
export type { PlayerRecord, PlayersState } from './slices/players.ts';
export type { RealmClockState, RealmGoalState, SeasonState, Weather } from './slices/realm.ts';
export type { RavensState, Raven, SentRaven, RavensTab } from './slices/ravens.ts';
export type { Signpost, SignpostsState } from './slices/signposts.ts';
export { DEEDS_TIMEOUT_NOTE, type DeedsState, type DeedCard, type DeedBonus } from './slices/deeds.ts';
export type { StoryCardState } from './slices/story-card.ts';
export {
  UI_STYLES,
  APPEARANCES,
  DEFAULT_SETTINGS,
  isUiStyle,
  updateSettings,
  type Settings,
  type UiStyle,
  type Appearance,
} from './slices/settings.ts';
export {
  DIALOG_KINDS,
  dialogActions,
  setCurrent,
  setMfaSetupUri,
  setPasskeyRequest,
  setRiddle,
  setSmoke,
  setEncounter,
  setOpenPage,
  clear,
  type DialogKind,
  type DialogRecord,
  type DialogState,
  type PasskeyRequest,
} from './slices/dialog.ts';
export {
  createSettingsStore,
  loadSettings,
  currentPageUrl,
  uiStyleOf,
  equipmentIconsOf,
  realmOf,
  appearanceOf,
  switchOn,
  originalAmberOf,
  type SettingsStore,
} from './settings-store.ts';
export * from './readers.ts';
export { describePlayer, CLASS_NAMES, type PlayerDescription } from './player-description.ts';
export { replaceTitles } from './titles.ts';
export {
  idleRealmRestart,
  idleAutoSignIn,
  idleStuckDetector,
  idleSignInSwitch,
  type RealmRestart,
  type AutoSignIn,
  type Prompt,
  type StuckDetector,
  type SignInSwitch,
} from './seams.ts';
export {
  createPacketDispatcher,
  sceneTakeDown,
  type PacketDispatcher,
  type PacketDispatcherOptions,
  type DispatcherConnection,
  type DispatcherStore,
} from './dispatcher.ts';
export { storeScreen, handshakeResumeFor, connectDispatcher } from './wiring.ts';
export {
  startTrayStatusReport,
  trayName,
  TRAY_REPORT_DELAY_MS,
  type TrayStatusSink,
  type CharacterNameSource,
  type ReportTimers,
} from './tray-status.ts';
export { AWAY_LOGIN_KEY, AWAY_RESUME_KEY } from './away/keys.ts';
export { keepInPlay, createRestartResume, createAway, createAutoSignIn, createStuckDetector, resumeBanner, stuckBanner, type KeepInPlay, type RestartResume, type Away } from './away/index.ts';
