import { useCallback, useMemo } from 'react';
import { useSelector, useStore } from 'react-redux';
import { sendAnswer as sendAnswerToRealm, type Answer } from '../../link/index.ts';
import { clearButtons, deactivateCompass, type ClientState } from '../../state/index.ts';

export const ANSWER_LOCK_MS = 200;
export const FIRST_COMPASS_INDEX = 8;

/** The compass points, index 8 to 16, row by row from north-west. */
export const COMPASS_POINTS = [
  { index: 8, glyph: '↖', name: 'Northwest', short: 'NW' },
  { index: 9, glyph: '↑', name: 'North', short: 'N' },
  { index: 10, glyph: '↗', name: 'Northeast', short: 'NE' },
  { index: 11, glyph: '←', name: 'West', short: 'W' },
  { index: 12, glyph: '•', name: 'Stay', short: 'Rest' },
  { index: 13, glyph: '→', name: 'East', short: 'E' },
  { index: 14, glyph: '↙', name: 'Southwest', short: 'SW' },
  { index: 15, glyph: '↓', name: 'South', short: 'S' },
  { index: 16, glyph: '↘', name: 'Southeast', short: 'SE' },
] as const;

/**
 * A compass point's name on a button that shows `shown`: the direction, with the letters on the
 * button added as a word of their own where the name does not start with them, so the name a
 * voice command says ("NW") is part of what a screen reader reads ("Northwest, NW").
 */
export function compassName(point: { name: string }, shown: string): string {
  const letters = shown.replace(/[^\p{L}\p{N}]/gu, '');
  if (letters === '' || point.name.toLowerCase().startsWith(letters.toLowerCase())) return point.name;
  return `${point.name}, ${shown}`;
}

export interface AnswererDeps {
  buttons(): readonly string[];
  compass(): boolean;
  dispatch(action: { type: string }): unknown;
  send(answer: Answer): void;
  now?: () => number;
  lockMs?: number;
}

/**
 * One place's answer operation. The lock belongs to the place (the button grid, the compass, a
 * terminal line): a key held down or a second click before the store has changed is swallowed
 * there, without holding back a different control.
 */
export function makeAnswerer(deps: AnswererDeps): (index: number) => void {
  const now = deps.now ?? (() => performance.now());
  const lockMs = deps.lockMs ?? ANSWER_LOCK_MS;
  let lockedUntil = -Infinity;
  return (index: number) => {
    if (!Number.isInteger(index) || index < 0 || index > 16) return;
    if (now() < lockedUntil) return;
    if (index < FIRST_COMPASS_INDEX) {
      if (!(deps.buttons()[index] ?? '')) return;
    } else if (!deps.compass()) {
      return;
    }
    lockedUntil = now() + lockMs;
    deps.dispatch(index < FIRST_COMPASS_INDEX ? clearButtons() : deactivateCompass());
    deps.send(index);
  };
}

export interface ActionPad {
  buttons: readonly string[];
  compass: boolean;
  answer: (index: number) => void;
}

const selectButtons = (state: ClientState) => state.buttons;
const selectCompass = (state: ClientState) => state.compass;

/** The answer buttons, the compass and this place's answer operation. */
export function useActionPad(send: (answer: Answer) => void = sendAnswerToRealm): ActionPad {
  const store = useStore<ClientState>();
  const buttons = useSelector(selectButtons);
  const compass = useSelector(selectCompass);
  const answer = useMemo(
    () =>
      // Reads the store at the moment of the press: two presses before a re-render must see
      // the first one's effect.
      makeAnswerer({
        buttons: () => store.getState().buttons,
        compass: () => store.getState().compass,
        dispatch: (action) => store.dispatch(action),
        send,
      }),
    [store, send],
  );
  return { buttons, compass, answer: useCallback((i: number) => answer(i), [answer]) };
}

const TEXT_INPUTS = new Set(['INPUT', 'TEXTAREA', 'SELECT']);

function isVisibleDialog(element: Element): boolean {
  const view = element.ownerDocument.defaultView;
  const style = view?.getComputedStyle(element);
  if (style && (style.visibility === 'hidden' || style.display === 'none')) return false;
  return element.getClientRects().length > 0;
}

// Roles whose element presses, ticks, opens or types on Space or Enter, as the built-in controls do.
const PRESSABLE_ROLES = new Set([
  'button',
  'link',
  'checkbox',
  'radio',
  'switch',
  'menuitem',
  'menuitemcheckbox',
  'menuitemradio',
  'tab',
  'option',
  'combobox',
  'textbox',
  'searchbox',
  'spinbutton',
  'slider',
  'treeitem',
]);

/**
 * Whether Space and Enter on this element are its own: a button or link presses itself, a field
 * types or opens. Taking those keys for an answer would leave such a control unusable without a
 * pointer (a focused "Riddle" pressed with Space would answer the first button instead).
 */
export function ownsPressKeys(element: Element | null): boolean {
  if (!element || typeof element !== 'object' || !('tagName' in element)) return false;
  const tag = element.tagName;
  if (tag === 'BUTTON' || tag === 'SUMMARY' || TEXT_INPUTS.has(tag)) return true;
  if (tag === 'A' && element.hasAttribute('href')) return true;
  if ((element as HTMLElement).isContentEditable) return true;
  const role = element.getAttribute('role');
  return role !== null && PRESSABLE_ROLES.has(role.trim().toLowerCase());
}

function isPressKey(event: Pick<KeyboardEvent, 'code' | 'key'>): boolean {
  return isSpaceBar(event) || event.key === 'Enter' || event.code === 'NumpadEnter';
}

/**
 * Whether a key press belongs to something else: a shortcut with a modifier, typing in a field,
 * Space or Enter on a focused control, or any open dialog.
 */
export function isShortcutBlocked(event: KeyboardEvent): boolean {
  if (event.ctrlKey || event.metaKey || event.altKey) return true;
  const target = event.target as (Element & { isContentEditable?: boolean }) | null;
  if (target && typeof target === 'object' && 'tagName' in target) {
    if (TEXT_INPUTS.has(target.tagName) || target.isContentEditable) return true;
    if (isPressKey(event) && ownsPressKeys(target)) return true;
  }
  const doc = (target && 'ownerDocument' in target && target.ownerDocument) || globalThis.document;
  if (!doc) return false;
  for (const dialog of doc.querySelectorAll('[role="dialog"], [role="alertdialog"]')) {
    if (isVisibleDialog(dialog)) return true;
  }
  return false;
}

/** The second and later clicks of a double click: only the first one answers. */
export function isRepeatClick(event: { detail: number }): boolean {
  return event.detail > 1;
}

const KEYPAD_TO_COMPASS: Readonly<Record<string, number>> = {
  Numpad7: 8,
  Numpad8: 9,
  Numpad9: 10,
  Numpad4: 11,
  Numpad5: 12,
  Numpad6: 13,
  Numpad1: 14,
  Numpad2: 15,
  Numpad3: 16,
};

const ARROW_TO_COMPASS: Readonly<Record<string, number>> = { ArrowUp: 9, ArrowLeft: 11, ArrowRight: 13, ArrowDown: 15 };

/** The main row's digit 1 to 8 as a button index, or null (keypad digits are not buttons). */
export function mainRowButton(event: Pick<KeyboardEvent, 'code'>): number | null {
  const match = /^Digit([1-8])$/.exec(event.code);
  return match ? Number(match[1]) - 1 : null;
}

export function isSpaceBar(event: Pick<KeyboardEvent, 'code' | 'key'>): boolean {
  return event.code === 'Space' || event.key === ' ';
}

/** The first button with a label, or null. */
export function firstButton(buttons: readonly string[]): number | null {
  const at = buttons.findIndex((label) => label.trim() !== '');
  return at < 0 ? null : at;
}

/** A numeric keypad digit as a compass index, whatever the Num Lock state. */
export function keypadCompass(event: Pick<KeyboardEvent, 'code'>): number | null {
  return KEYPAD_TO_COMPASS[event.code] ?? null;
}

/** A keypad digit typed with Num Lock on (it gives a digit) as a compass index. */
export function keypadDigitCompass(event: Pick<KeyboardEvent, 'code' | 'key'>): number | null {
  return /^[1-9]$/.test(event.key) ? keypadCompass(event) : null;
}

export function arrowCompass(event: Pick<KeyboardEvent, 'key'>): number | null {
  return ARROW_TO_COMPASS[event.key] ?? null;
}

/**
 * The modern and java keyboard: digits, the space bar, then (with the compass on) the keypad and
 * the arrows. Prevents the page's own space and arrow handling where the key is ours.
 */
export function answerKey(event: KeyboardEvent, buttons: readonly string[], compass: boolean, answer: (i: number) => void): void {
  if (isShortcutBlocked(event)) return;
  const digit = mainRowButton(event);
  if (digit !== null) {
    answer(digit);
    return;
  }
  if (isSpaceBar(event)) {
    event.preventDefault();
    const first = firstButton(buttons);
    if (first !== null) answer(first);
    return;
  }
  if (!compass) return;
  const pad = keypadCompass(event);
  if (pad !== null) {
    answer(pad);
    return;
  }
  const arrow = arrowCompass(event);
  if (arrow !== null) {
    event.preventDefault();
    answer(arrow);
  }
}
