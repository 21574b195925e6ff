// Ravens: letters between characters. The button and the terminal view are plain elements for
// the screens' first frame; the window is built with the kit and imported by the dialog layer
// straight from RavensWindow.tsx.
export * from './format.ts';
export * from './commands.ts';
export { RavensButton, badgeText } from './RavensButton.tsx';
