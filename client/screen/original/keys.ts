// The original screen's keys. One pure reading of a key press, so every key can be checked
// against every place the focus may be.
import { isShortcutBlocked } from '../kit/action-pad.ts';

export type OriginalOpen = 'ravens' | 'deeds' | 'map' | 'version' | 'settings';

export type OriginalKeyAction =
  | { kind: 'answer'; index: number }
  | { kind: 'open'; what: OriginalOpen }
  | { kind: 'chat' };

export interface OriginalKeyState {
  buttons: readonly string[];
  compass: boolean;
  /** The ravens view, the deeds view, the weather map or an in-line question is up. */
  viewOpen: boolean;
  /** The chat field is on screen. */
  chatField: boolean;
}

/** Movement letters and arrows, lower case only: "N" is not "n". */
export const MOVEMENT_KEYS: Readonly<Record<string, number>> = {
  y: 8,
  k: 9,
  ArrowUp: 9,
  u: 10,
  h: 11,
  ArrowLeft: 11,
  '.': 12,
  l: 13,
  ArrowRight: 13,
  b: 14,
  j: 15,
  ArrowDown: 15,
  n: 16,
};

const OPEN_LETTERS: Readonly<Record<string, OriginalOpen>> = { r: 'ravens', d: 'deeds', m: 'map', v: 'version', s: 'settings' };

const PRESSABLE_ROLES = new Set(['button', 'link', 'menuitem', 'menuitemcheckbox', 'menuitemradio', 'checkbox', 'radio', 'switch', 'tab', 'option', 'combobox', 'textbox']);
const PRESSABLE_TAGS = new Set(['BUTTON', 'A', 'INPUT', 'SELECT', 'TEXTAREA', 'SUMMARY']);

/**
 * Whether the focus is on something Space or Enter already does something with: a button, a
 * link, a field. Those keys are that control's, not the screen's.
 */
export function focusTakesSpaceAndEnter(target: EventTarget | null): boolean {
  if (!target || typeof target !== 'object' || !('tagName' in target)) return false;
  const element = target as HTMLElement;
  if (PRESSABLE_TAGS.has(element.tagName) || element.isContentEditable) return true;
  const role = element.getAttribute?.('role');
  return role !== null && role !== undefined && PRESSABLE_ROLES.has(role);
}

const isSpace = (event: KeyboardEvent) => event.key === ' ' || event.code === 'Space';

/** What a key press does on the original screen, or null when it is left to the page. */
export function originalKeyAction(event: KeyboardEvent, state: OriginalKeyState): OriginalKeyAction | null {
  if (state.viewOpen || isShortcutBlocked(event)) return null;
  const key = event.key;
  // Any key that gives the digit, the numeric keypad's included.
  if (key.length === 1 && key >= '1' && key <= '8') {
    const index = Number(key) - 1;
    return (state.buttons[index] ?? '').trim() !== '' ? { kind: 'answer', index } : null;
  }
  if (isSpace(event)) {
    if (focusTakesSpaceAndEnter(event.target)) return null;
    const first = state.buttons.findIndex((label) => label.trim() !== '');
    return first < 0 ? null : { kind: 'answer', index: first };
  }
  if (state.compass && Object.prototype.hasOwnProperty.call(MOVEMENT_KEYS, key)) return { kind: 'answer', index: MOVEMENT_KEYS[key] };
  const letter = key.length === 1 ? key.toLowerCase() : '';
  if (Object.prototype.hasOwnProperty.call(OPEN_LETTERS, letter)) return { kind: 'open', what: OPEN_LETTERS[letter] };
  if (key === 'Enter') {
    if (focusTakesSpaceAndEnter(event.target) || !state.chatField) return null;
    return { kind: 'chat' };
  }
  return null;
}
