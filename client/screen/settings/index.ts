// The settings' first-frame pieces: the corner glyphs, the open request and the access the
// composition module hands in. The dialogs themselves load with the late dialog layer.
export { ChangelogButton, SettingsButton } from './corner-glyphs.tsx';
export { openCornerWindow, closeCornerWindow, useCornerWindow, type CornerWindow } from './corner-windows.ts';
export { SettingsAccessProvider, useSettingsAccess, type SettingsAccess } from './settings-access.tsx';
