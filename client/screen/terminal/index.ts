// The terminal style's screen, and the text helpers the other text screen prints its status with.
export { TerminalScreen } from './TerminalScreen.tsx';
export { statusNumber, relicLetters, RELIC_LETTERS, RELICS_TITLE, characterName, knownLevel, placeText, energyText, forceFieldUp, terminalStatusLines, statusLineText, unreadTitle, type StatusItem } from './status.ts';
export { MOVEMENT_KEYS, MOVEMENT_LETTERS, movementIndex, pressesControl } from './keys.ts';
export { terminalChatLine, type TerminalChatLine, type TerminalChatContext } from './chat-lines.ts';
export { TERMINAL_COLOUR_KEY, readTerminalColour, type TerminalColour } from './colour.ts';
