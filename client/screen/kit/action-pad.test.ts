import { afterEach, describe, expect, it, vi } from 'vitest';
import { answerKey, compassName, isRepeatClick, isShortcutBlocked, makeAnswerer, ownsPressKeys } from './action-pad.ts';

function pad(buttons: string[], compass: boolean) {
  let t = 0;
  const state = { buttons, compass };
  const sent: (string | number)[] = [];
  const dispatched: string[] = [];
  const answer = makeAnswerer({
    buttons: () => state.buttons,
    compass: () => state.compass,
    dispatch: (action) => {
      dispatched.push(action.type);
      // As the store does: both actions leave no buttons and no compass.
      state.buttons = Array(8).fill('');
      state.compass = false;
    },
    send: (a) => sent.push(a),
    now: () => t,
  });
  return {
    answer,
    sent,
    dispatched,
    state,
    advance: (ms: number) => (t += ms),
  };
}

const LABELS = ['Look', 'Fight', '', 'Quit', '', '', '', ''];

describe('the answer operation', () => {
  it('answers a button by clearing the buttons first', () => {
    const p = pad([...LABELS], true);
    p.answer(1);
    expect(p.dispatched).toEqual(['CLEAR_BUTTONS']);
    expect(p.sent).toEqual([1]);
  });

  it('answers a compass point by deactivating the compass', () => {
    const p = pad([...LABELS], true);
    p.answer(12);
    expect(p.dispatched).toEqual(['DEACTIVATE_COMPASS']);
    expect(p.sent).toEqual([12]);
  });

  it.each([
    ['an empty button', [...LABELS], true, 2],
    ['a compass point with the compass off', [...LABELS], false, 9],
    ['an index past the compass', [...LABELS], true, 17],
  ])('ignores %s', (_name, buttons, compass, index) => {
    const p = pad(buttons, compass);
    p.answer(index);
    expect(p.sent).toEqual([]);
    expect(p.dispatched).toEqual([]);
  });

  it('swallows a second answer within 200 ms even when the server has already sent new buttons', () => {
    const p = pad([...LABELS], true);
    p.answer(0);
    p.state.buttons = [...LABELS];
    p.state.compass = true;
    p.advance(199);
    p.answer(0);
    p.answer(9);
    expect(p.sent).toEqual([0]);
    p.advance(1);
    p.answer(9);
    expect(p.sent).toEqual([0, 9]);
  });

  it('pressing the same button twice sends once: the first press took the labels away', () => {
    const p = pad([...LABELS], true);
    p.answer(3);
    p.advance(500);
    p.answer(3);
    expect(p.sent).toEqual([3]);
  });

  it('keeps one lock per place', () => {
    const state = { buttons: [...LABELS], compass: true };
    const sent: number[] = [];
    const deps = {
      buttons: () => state.buttons,
      compass: () => state.compass,
      dispatch: () => undefined,
      send: (a: string | number) => sent.push(Number(a)),
      now: () => 0,
    };
    const grid = makeAnswerer(deps);
    const compass = makeAnswerer(deps);
    grid(0);
    compass(9);
    expect(sent).toEqual([0, 9]);
  });
});

describe('isRepeatClick', () => {
  it.each([
    [0, false],
    [1, false],
    [2, true],
    [3, true],
  ])('click count %i → %s', (detail, expected) => {
    expect(isRepeatClick({ detail })).toBe(expected);
  });
});

function press(init: KeyboardEventInit & { code?: string }, target: EventTarget = document.body): KeyboardEvent {
  const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
  Object.defineProperty(event, 'target', { value: target });
  return event;
}

describe('isShortcutBlocked', () => {
  afterEach(() => {
    document.body.innerHTML = '';
  });

  it.each([
    ['Ctrl', { ctrlKey: true }],
    ['Alt', { altKey: true }],
    ['Meta', { metaKey: true }],
  ])('blocks with %s held', (_name, mods) => {
    expect(isShortcutBlocked(press({ key: '1', code: 'Digit1', ...mods }))).toBe(true);
  });

  it.each(['input', 'textarea', 'select'])('blocks typing in a %s', (tag) => {
    const field = document.createElement(tag);
    document.body.append(field);
    expect(isShortcutBlocked(press({ key: '1', code: 'Digit1' }, field))).toBe(true);
  });

  it('blocks in editable content', () => {
    const div = document.createElement('div');
    div.contentEditable = 'true';
    document.body.append(div);
    expect(isShortcutBlocked(press({ key: '1', code: 'Digit1' }, div))).toBe(true);
  });

  it('blocks while a visible dialog is on the page, not a hidden one', () => {
    const dialog = document.createElement('div');
    dialog.setAttribute('role', 'dialog');
    dialog.style.display = 'none';
    document.body.append(dialog);
    expect(isShortcutBlocked(press({ key: '1', code: 'Digit1' }))).toBe(false);
    dialog.style.display = 'block';
    dialog.style.visibility = 'hidden';
    expect(isShortcutBlocked(press({ key: '1', code: 'Digit1' }))).toBe(false);
    dialog.style.visibility = 'visible';
    vi.spyOn(dialog, 'getClientRects').mockReturnValue([{}] as unknown as DOMRectList);
    expect(isShortcutBlocked(press({ key: '1', code: 'Digit1' }))).toBe(true);
  });

  it('lets a plain key on the page through', () => {
    expect(isShortcutBlocked(press({ key: '1', code: 'Digit1' }))).toBe(false);
  });
});

describe('modern and java keys', () => {
  const buttons = ['', 'Look', '', '', '', '', '', 'Quit'];

  function keyAnswers(init: KeyboardEventInit & { code?: string }, compass = true, labels = buttons) {
    const answers: number[] = [];
    const event = press(init);
    answerKey(event, labels, compass, (i) => answers.push(i));
    return { answers, prevented: event.defaultPrevented };
  }

  it.each([
    ['main-row 1', { key: '1', code: 'Digit1' }, true, [0], false],
    ['main-row 8', { key: '8', code: 'Digit8' }, true, [7], false],
    ['main-row 9 is no button', { key: '9', code: 'Digit9' }, true, [], false],
    ['space takes the first labelled button', { key: ' ', code: 'Space' }, true, [1], true],
    ['keypad 7 is north-west', { key: '7', code: 'Numpad7' }, true, [8], false],
    ['keypad 5 without Num Lock is stay', { key: 'Clear', code: 'Numpad5' }, true, [12], false],
    ['keypad 3 is south-east', { key: 'PageDown', code: 'Numpad3' }, true, [16], false],
    ['keypad with the compass off', { key: '8', code: 'Numpad8' }, false, [], false],
    ['arrow up is north', { key: 'ArrowUp', code: 'ArrowUp' }, true, [9], true],
    ['arrow left is west', { key: 'ArrowLeft', code: 'ArrowLeft' }, true, [11], true],
    ['arrow right is east', { key: 'ArrowRight', code: 'ArrowRight' }, true, [13], true],
    ['arrow down is south', { key: 'ArrowDown', code: 'ArrowDown' }, true, [15], true],
    ['arrows scroll while the compass is off', { key: 'ArrowDown', code: 'ArrowDown' }, false, [], false],
    ['digits with Ctrl stay the page\'s', { key: '1', code: 'Digit1', ctrlKey: true }, true, [], false],
  ])('%s', (_name, init, compass, expected, prevented) => {
    const result = keyAnswers(init, compass);
    expect(result.answers).toEqual(expected);
    expect(result.prevented).toBe(prevented);
  });

  it('space with no buttons answers nothing and still does not scroll', () => {
    const result = keyAnswers({ key: ' ', code: 'Space' }, false, Array(8).fill(''));
    expect(result.answers).toEqual([]);
    expect(result.prevented).toBe(true);
  });

  it('a label of blanks counts as empty for the space bar', () => {
    const result = keyAnswers({ key: ' ', code: 'Space' }, false, ['  ', 'Go', '', '', '', '', '', '']);
    expect(result.answers).toEqual([1]);
  });
});

describe('keys by what has focus', () => {
  const labels = ['Look', 'Riddle', '', '', '', '', '', 'Quit'];
  const focusables: Record<string, () => Element> = {
    body: () => document.body,
    story: () => Object.assign(document.createElement('div'), { tabIndex: 0 }),
    button: () => document.createElement('button'),
    'role=button': () => {
      const div = document.createElement('div');
      div.setAttribute('role', 'button');
      div.tabIndex = 0;
      return div;
    },
    link: () => Object.assign(document.createElement('a'), { href: '#map' }),
    field: () => document.createElement('input'),
  };
  const keys = {
    digit2: { key: '2', code: 'Digit2' },
    space: { key: ' ', code: 'Space' },
    enter: { key: 'Enter', code: 'Enter' },
    arrowUp: { key: 'ArrowUp', code: 'ArrowUp' },
    keypad8: { key: '8', code: 'Numpad8' },
  };
  // What each key answers with the compass on; `null` = left alone and not prevented.
  const page = { digit2: 1, space: 0, enter: null, arrowUp: 9, keypad8: 9 };
  const control = { digit2: 1, space: null, enter: null, arrowUp: 9, keypad8: 9 };
  const field = { digit2: null, space: null, enter: null, arrowUp: null, keypad8: null };
  const expected: Record<string, Record<keyof typeof keys, number | null>> = {
    body: page,
    story: page,
    button: control,
    'role=button': control,
    link: control,
    field,
  };

  afterEach(() => {
    document.body.innerHTML = '';
    vi.restoreAllMocks();
  });

  const cases = Object.keys(focusables).flatMap((focus) =>
    (Object.keys(keys) as (keyof typeof keys)[]).flatMap((key) => [true, false].map((compass) => [focus, key, compass] as const)),
  );

  it.each(cases)('focus on %s, key %s, compass %s', (focus, key, compass) => {
    const target = focusables[focus]();
    if (target !== document.body) document.body.append(target);
    const event = press(keys[key], target);
    const answers: number[] = [];
    answerKey(event, labels, compass, (i) => answers.push(i));
    let want = expected[focus][key];
    if (!compass && want !== null && want >= 8) want = null;
    expect(answers).toEqual(want === null ? [] : [want]);
    // The page's own handling stays for keys left alone: a focused button still presses itself.
    if (want === null) expect(event.defaultPrevented).toBe(false);
  });

  it.each(Object.keys(keys) as (keyof typeof keys)[])('an open view takes %s from the page, whatever has focus', (key) => {
    const view = document.createElement('div');
    view.setAttribute('role', 'dialog');
    const inside = document.createElement('button');
    view.append(inside);
    document.body.append(view);
    vi.spyOn(view, 'getClientRects').mockReturnValue([{}] as unknown as DOMRectList);
    for (const target of [document.body, inside]) {
      const event = press(keys[key], target);
      const answers: number[] = [];
      answerKey(event, labels, true, (i) => answers.push(i));
      expect(answers).toEqual([]);
      expect(event.defaultPrevented).toBe(false);
    }
  });

  it.each([
    ['a link without a target is no link', () => document.createElement('a'), false],
    ['a summary opens its details', () => document.createElement('summary'), true],
    ['a menu item', () => Object.assign(document.createElement('li'), { role: 'menuitem' }), true],
    ['a plain focusable list', () => Object.assign(document.createElement('div'), { tabIndex: 0, role: 'log' }), false],
  ])('%s', (_name, make, owns) => {
    const element = make();
    if (element.role) element.setAttribute('role', element.role);
    expect(ownsPressKeys(element)).toBe(owns);
  });
});

describe('compassName', () => {
  it.each([
    ['North', 'N', 'North'],
    ['Northwest', 'NW', 'Northwest, NW'],
    ['Stay', 'Rest', 'Stay, Rest'],
    ['South', '↓', 'South'],
    ['East', 'e', 'East'],
  ])('%s shown as %s is named %s', (name, shown, expected) => {
    expect(compassName({ name }, shown)).toBe(expected);
  });
});
