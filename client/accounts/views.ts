// The sign-in views. They draw with the component kit, so only the late dialog layer imports
// this module; nothing here may load with the first frame.
export { AccountPicker, AccountPickerHost, ANOTHER_ACCOUNT, YOUR_ACCOUNT, pickerText, pickerTitle, type PickerLook } from './views/AccountPicker.tsx';
export { AccountNameDialog, CHOOSE_PLACEHOLDER, OTHER_PLACEHOLDER, useAccountNameAnswer, pageStore } from './views/AccountNameDialog.tsx';
export { SavedAccountsRow, StaySignedInRow, keepsSignInKeys, KEPT_HINT, NONE_KEPT_HINT, SAVED_HINT } from './views/SettingsRows.tsx';
export { PasskeyDialog, PASSKEY_TITLES, passkeyPageAddress, type PasskeyDialogProps, type PasskeyLook } from './passkeys/PasskeyDialog.tsx';
export { SetupCode, SCAN_TEXT } from './twofactor/SetupCode.tsx';
