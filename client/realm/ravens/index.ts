// Ravens: letters between characters. The button and the terminal view are plain elements for
// the screens' first frame; the window is built with the kit and imported by the dialog layer
// straight from RavensWindow.tsx.
export * from './format.ts';
export * from './commands.ts';
export { RavensButton, badgeText } from './RavensButton.tsx';
export { TerminalRavensView, TERMINAL_HELP } from './TerminalRavensView.tsx';
export { openingView, terminalEnter, terminalEscape, type TerminalView, type TerminalMode, type TerminalEffect } from './terminal-keys.ts';
