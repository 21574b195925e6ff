import { afterEach, describe, expect, it } from 'vitest';
import { originalKeyAction, type OriginalKeyAction, type OriginalKeyState } from './keys.ts';

type Focus = 'body' | 'story' | 'button' | 'link' | 'field' | 'open view' | 'dialog';

/** Puts the focus where the case says and returns the element the key press comes from. */
function focusOn(focus: Focus): Element {
  document.body.innerHTML = `
    <div class="orig-story" role="log" aria-live="off" tabindex="0">story</div>
    <button type="button">[1] Look</button>
    <a href="#map">map</a>
    <input aria-label="Chat">
    ${focus === 'dialog' ? '<div role="dialog" aria-label="Settings">x</div>' : ''}`;
  // jsdom draws nothing: a dialog counts as visible when it has a box.
  for (const dialog of document.querySelectorAll('[role="dialog"]')) (dialog as HTMLElement).getClientRects = () => [{}] as unknown as DOMRectList;
  const target =
    focus === 'story' ? document.querySelector('.orig-story')! : focus === 'button' ? document.querySelector('button')! : focus === 'link' ? document.querySelector('a')! : focus === 'field' ? document.querySelector('input')! : document.body;
  (target as HTMLElement).focus();
  return target;
}

function press(key: string, focus: Focus, compass: boolean, extra: Partial<KeyboardEventInit> = {}): OriginalKeyAction | null {
  const target = focusOn(focus);
  const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...extra });
  Object.defineProperty(event, 'target', { value: target });
  const state: OriginalKeyState = { buttons: ['Look', '', 'Fight', '', '', '', '', ''], compass, viewOpen: focus === 'open view', chatField: true };
  return originalKeyAction(event, state);
}

const answer = (index: number) => ({ kind: 'answer', index });
const open = (what: string) => ({ kind: 'open', what });
const chat = { kind: 'chat' };

// Each key, from each place the focus can be, with the compass on and off.
const KEYS: Array<[label: string, key: string, extra: Partial<KeyboardEventInit>, byFocus: Partial<Record<Focus, unknown>>, compassOff?: Partial<Record<Focus, unknown>>]> = [
  ['"1"', '1', { code: 'Digit1' }, { body: answer(0), story: answer(0), button: answer(0), link: answer(0) }],
  ['keypad "3"', '3', { code: 'Numpad3' }, { body: answer(2), story: answer(2), button: answer(2), link: answer(2) }],
  ['"2" on an empty button', '2', { code: 'Digit2' }, {}],
  ['"9"', '9', { code: 'Digit9' }, {}],
  ['Space', ' ', { code: 'Space' }, { body: answer(0), story: answer(0) }],
  ['Enter', 'Enter', { code: 'Enter' }, { body: chat, story: chat }],
  ['"n"', 'n', { code: 'KeyN' }, { body: answer(16), story: answer(16), button: answer(16), link: answer(16) }, {}],
  ['"N"', 'N', { code: 'KeyN', shiftKey: true }, {}, {}],
  ['"."', '.', { code: 'Period' }, { body: answer(12), story: answer(12), button: answer(12), link: answer(12) }, {}],
  ['Up', 'ArrowUp', { code: 'ArrowUp' }, { body: answer(9), story: answer(9), button: answer(9), link: answer(9) }, {}],
  ['"r"', 'r', { code: 'KeyR' }, { body: open('ravens'), story: open('ravens'), button: open('ravens'), link: open('ravens') }],
  ['"D"', 'D', { code: 'KeyD', shiftKey: true }, { body: open('deeds'), story: open('deeds'), button: open('deeds'), link: open('deeds') }],
  ['"m"', 'm', { code: 'KeyM' }, { body: open('map'), story: open('map'), button: open('map'), link: open('map') }],
  ['"v"', 'v', { code: 'KeyV' }, { body: open('version'), story: open('version'), button: open('version'), link: open('version') }],
  ['"S"', 'S', { code: 'KeyS', shiftKey: true }, { body: open('settings'), story: open('settings'), button: open('settings'), link: open('settings') }],
  ['Ctrl+"r"', 'r', { code: 'KeyR', ctrlKey: true }, {}],
];

const FOCUSES: Focus[] = ['body', 'story', 'button', 'link', 'field', 'open view', 'dialog'];

describe('the original keys', () => {
  afterEach(() => {
    document.body.innerHTML = '';
  });

  const cases = KEYS.flatMap(([label, key, extra, byFocus, compassOff]) =>
    FOCUSES.flatMap((focus) =>
      [true, false].map((compass) => {
        const expected = (compass ? byFocus[focus] : (compassOff ?? byFocus)[focus]) ?? null;
        return [label, focus, compass ? 'on' : 'off', key, extra, compass, expected] as const;
      }),
    ),
  );

  it.each(cases)('%s with the focus on %s, compass %s', (_label, focus, _on, key, extra, compass, expected) => {
    expect(press(key, focus, compass, extra)).toEqual(expected);
  });

  it('leaves Space to the page when no button has a label, and Enter when there is no chat field', () => {
    const target = focusOn('body');
    const space = new KeyboardEvent('keydown', { key: ' ', code: 'Space' });
    Object.defineProperty(space, 'target', { value: target });
    expect(originalKeyAction(space, { buttons: ['', '', '', '', '', '', '', ''], compass: false, viewOpen: false, chatField: true })).toBeNull();
    const enter = new KeyboardEvent('keydown', { key: 'Enter', code: 'Enter' });
    Object.defineProperty(enter, 'target', { value: target });
    expect(originalKeyAction(enter, { buttons: ['Look'], compass: false, viewOpen: false, chatField: false })).toBeNull();
  });
});
