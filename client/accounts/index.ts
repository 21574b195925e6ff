// Sign-in logic only, safe to load with the first frame: the key store, the picker's request
// channel and the saved names. The views that draw them live in views.ts, loaded with the
// dialog layer.
export {
  createSignInKeyStore,
  decidePlan,
  encodeListDocument,
  parseListDocument,
  HOST_READ_LIMIT_MS,
  LIST_DOCUMENT_LIMIT,
  MAX_KEPT_ACCOUNTS,
  type AskPicker,
  type KeptAccount,
  type KeptRealm,
  type PickerReason,
  type PickerRequest,
  type SignInKeyStore,
  type SignInKeyStoreOptions,
  type SignInPlan,
} from './key-store.ts';
export { accountPicker, createPickerChannel, type PendingPick, type PickerChannel } from './picker-channel.ts';
export {
  ACCOUNT_NAME_QUESTION,
  SAVED_NAMES_KEY,
  clearSavedAccountData,
  readSavedAccountNames,
  saveAccountName,
} from './saved-names.ts';
export { pageSignIn, registerPageSignIn, type PageSignIn } from './page.ts';
export { startSignedIn, type GameStart } from './start.ts';
export { GAME_WEB_DOMAINS, isGameDomain, offersWebAuthn, passkeyRoad, type PasskeyRoad } from './passkeys/road.ts';
export { passkeyService, PasskeyServiceError, SERVICE_UNAVAILABLE, type PasskeyService } from './passkeys/service.ts';
