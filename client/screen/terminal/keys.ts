// The terminal's keyboard: digits answer, the space bar takes the first answer, vi letters and
// arrows walk, Enter goes to the chat, r and d open the ravens and the deeds.
import { useEffect, useRef } from 'react';
import { firstButton, isShortcutBlocked, isSpaceBar, mainRowButton } from '../kit/action-pad.ts';

/** The movement keys of both text screens (lower-case letters only) and the arrows. */
export const MOVEMENT_KEYS: Readonly<Record<string, number>> = Object.freeze({
  y: 8,
  k: 9,
  u: 10,
  h: 11,
  '.': 12,
  l: 13,
  b: 14,
  j: 15,
  n: 16,
  ArrowUp: 9,
  ArrowLeft: 11,
  ArrowRight: 13,
  ArrowDown: 15,
});

/** The letter that walks to each compass point, index 8 to 16. */
export const MOVEMENT_LETTERS = ['y', 'k', 'u', 'h', '.', 'l', 'b', 'j', 'n'] as const;

export function movementIndex(key: string): number | null {
  return Object.prototype.hasOwnProperty.call(MOVEMENT_KEYS, key) ? MOVEMENT_KEYS[key] : null;
}

const PRESSABLE_ROLES = new Set(['button', 'link', 'menuitem', 'menuitemcheckbox', 'menuitemradio', 'tab', 'checkbox', 'radio', 'switch', 'option']);

/**
 * Whether the key's target is a control that the space bar and Enter press: a button, a link or
 * anything playing one. Taking those keys from it would leave "[map]", Examine and the player
 * menus out of reach of the keyboard.
 */
export function pressesControl(target: EventTarget | null): boolean {
  if (!target || typeof target !== 'object' || !('tagName' in target)) return false;
  const el = target as Element;
  const tag = el.tagName;
  if (tag === 'BUTTON' || tag === 'SUMMARY') return true;
  if (tag === 'A' && el.hasAttribute('href')) return true;
  const role = el.getAttribute('role');
  return role !== null && PRESSABLE_ROLES.has(role);
}

export interface TerminalKeyActions {
  buttons: readonly string[];
  compass: boolean;
  answer(index: number): void;
  openRavens(): void;
  openDeeds(): void;
  /** Puts the focus in the chat field; false when there is none. */
  focusChat(): boolean;
}

/** Handles one key press; returns whether the key was the terminal's. */
export function terminalKey(event: KeyboardEvent, actions: TerminalKeyActions): boolean {
  if (isShortcutBlocked(event)) return false;
  const digit = mainRowButton(event);
  if (digit !== null) {
    actions.answer(digit);
    return true;
  }
  if (isSpaceBar(event)) {
    if (pressesControl(event.target)) return false;
    event.preventDefault();
    const first = firstButton(actions.buttons);
    if (first !== null) actions.answer(first);
    return true;
  }
  if (actions.compass) {
    const move = movementIndex(event.key);
    if (move !== null) {
      event.preventDefault();
      actions.answer(move);
      return true;
    }
  }
  if (event.key === 'Enter') {
    if (pressesControl(event.target)) return false;
    if (!actions.focusChat()) return false;
    event.preventDefault();
    return true;
  }
  if (event.key === 'r' || event.key === 'R') {
    event.preventDefault();
    actions.openRavens();
    return true;
  }
  if (event.key === 'd' || event.key === 'D') {
    event.preventDefault();
    actions.openDeeds();
    return true;
  }
  return false;
}

/** Listens on the window while `active`; the latest actions are read through a ref. */
export function useTerminalKeys(actions: TerminalKeyActions, active: boolean, win: Window = window): void {
  const latest = useRef(actions);
  latest.current = actions;
  useEffect(() => {
    if (!active) return;
    const onKey = (event: KeyboardEvent) => void terminalKey(event, latest.current);
    win.addEventListener('keydown', onKey);
    return () => win.removeEventListener('keydown', onKey);
  }, [active, win]);
}
