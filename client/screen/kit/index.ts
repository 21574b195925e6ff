// The shared pieces every view uses: palettes and themes, the modal frame, the panel, the
// list-following rule and the answer operation.
import './reset.css';
import './page.css';
import './kit.css';

export {
  PALETTES,
  APPEARANCE_CHOICES,
  applyPalette,
  paletteVariables,
  paletteVariableName,
  hexToRgbTriple,
  parseHex,
  isPaletteName,
  type Palette,
  type PaletteName,
} from './palettes.ts';
export { effectiveAppearance, seasonAppearance, devicePrefersDark, DARK_SCHEME_QUERY, type AppearanceInputs } from './appearance.ts';
export {
  readableAccent,
  relativeLuminance,
  contrastRatio,
  mixColours,
  adaptAccentPair,
  readableOnPanel,
  type AccentPair,
} from './readable-accent.ts';
export { Panel, type PanelProps } from './Panel.tsx';
export { useStickToBottom, NewMessagesButton, rowsToDraw, followingRows, FOLLOWING_ROWS, STICK_DISTANCE, type StickToBottom, type NewMessagesButtonProps } from './stick-to-bottom.tsx';
export {
  useActionPad,
  makeAnswerer,
  isShortcutBlocked,
  isRepeatClick,
  answerKey,
  mainRowButton,
  isSpaceBar,
  firstButton,
  keypadCompass,
  keypadDigitCompass,
  arrowCompass,
  COMPASS_POINTS,
  compassName,
  ANSWER_LOCK_MS,
  FIRST_COMPASS_INDEX,
  type ActionPad,
  type AnswererDeps,
} from './action-pad.ts';
export { planMove, takePlannedMove, PLANNED_MOVE_MAX_AGE_MS, type PlannedMove } from './planned-move.ts';
export { ScreenServicesProvider, useServices, defaultServices, type ScreenServices, type QuestionClaimer } from './services.tsx';
