// The play screen: the root, its layouts, controls and dialogs.
export { PlayScreen, type PlayScreenProps } from './PlayScreen.tsx';
export { ScreenServicesProvider, useServices, defaultServices, type ScreenServices, type QuestionClaimer } from './kit/services.tsx';
export { ModernScreen, CornerIcons, type PhoneTab } from './modern/ModernScreen.tsx';
export { LegacyScreen } from './legacy/LegacyScreen.tsx';
export { JavaScreen } from './java/JavaScreen.tsx';
export { WindowFrame, initialPlacement } from './java/WindowFrame.tsx';
export { layoutMode, useLayoutMode, PHONE_LANDSCAPE_QUERY, type LayoutMode } from './layout-mode.ts';
export {
  settleViewport,
  lockPortraitWhenInstalled,
  isTestSite,
  markDevServer,
  isTextField,
} from './page-rules.ts';
export { flattenStory } from './story-lines.ts';
export { SettingsAccessProvider, type SettingsAccess } from './settings/index.ts';
