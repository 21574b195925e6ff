import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setButtons } from '../state/index.ts';
import { layoutMode } from './layout-mode.ts';
import { ModernScreen } from './modern/ModernScreen.tsx';
import { LegacyButtons, LegacyCompass } from './controls/LegacyControls.tsx';
import { JavaScreen } from './java/JavaScreen.tsx';
import { openDialog, renderScreen } from './testing.tsx';
import { HINT_DELAY_MS } from './controls/button-hint.tsx';
import { isTestSite, settleViewport } from './page-rules.ts';

const MENU = ['Look', 'Fight', 'Riddle', 'Games', '', 'Forge', 'More', 'Quit'];

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('layout mode by window size', () => {
  it.each([
    [390, false, 'phone'],
    [767, false, 'phone'],
    [768, false, 'narrow'],
    [1279, false, 'narrow'],
    [1280, false, 'wide'],
    [1320, false, 'wide'],
    [844, true, 'phoneLandscape'],
    [700, true, 'phoneLandscape'],
  ] as const)('%i px wide, landscape phone query %s → %s', (width, landscape, mode) => {
    expect(layoutMode(width, landscape)).toBe(mode);
  });
});

function key(init: KeyboardEventInit & { code: string }) {
  fireEvent.keyDown(window, init);
}

describe('modern screen', () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'performance', 'Date'] });
  });

  function modern(mode: 'wide' | 'phone' = 'wide', compass = true) {
    const r = renderScreen(<ModernScreen mode={mode} />);
    act(() => void r.store.dispatch(setButtons(MENU, compass)));
    return r;
  }

  it('answers a click once, ignoring the second click of a double click', () => {
    const { recorded } = modern();
    const fight = screen.getByRole('button', { name: 'Fight' });
    fireEvent.click(fight, { detail: 2 });
    expect(recorded.answers).toEqual([]);
    fireEvent.click(fight, { detail: 1 });
    expect(recorded.answers).toEqual(['1']);
    expect(screen.getAllByRole('button', { name: '—' })).toHaveLength(8);
  });

  it('shows an empty label as a disabled dash and long labels smaller', () => {
    const r = renderScreen(<ModernScreen mode="wide" />);
    act(() => void r.store.dispatch(setButtons(['A thirteen ch', 'Short', '', '', '', '', '', ''], false)));
    const long = screen.getByRole('button', { name: 'A thirteen ch' });
    expect(long.className).toContain('modern-btn-long');
    expect(screen.getByRole('button', { name: 'Short' }).className).not.toContain('modern-btn-long');
    expect((screen.getAllByRole('button', { name: '—' })[0] as HTMLButtonElement).disabled).toBe(true);
  });

  it.each([
    ['digit 3', { key: '3', code: 'Digit3' }, ['2']],
    ['an empty button\'s digit', { key: '5', code: 'Digit5' }, []],
    ['space', { key: ' ', code: 'Space' }, ['0']],
    ['keypad 9', { key: 'PageUp', code: 'Numpad9' }, ['10']],
    ['arrow left', { key: 'ArrowLeft', code: 'ArrowLeft' }, ['11']],
    ['Alt+2', { key: '2', code: 'Digit2', altKey: true }, []],
  ])('%s', (_name, init, expected) => {
    const { recorded } = modern();
    key(init);
    expect(recorded.answers).toEqual(expected);
  });

  it('pressing "3" twice quickly sends one answer', () => {
    const { recorded } = modern();
    key({ key: '3', code: 'Digit3' });
    key({ key: '3', code: 'Digit3' });
    expect(recorded.answers).toEqual(['2']);
  });

  it('the lock swallows a held key even after new buttons arrive, then lets go after 200 ms', () => {
    const { recorded, store } = modern();
    key({ key: '1', code: 'Digit1' });
    act(() => void store.dispatch(setButtons(MENU, true)));
    key({ key: '1', code: 'Digit1' });
    expect(recorded.answers).toEqual(['0']);
    act(() => void vi.advanceTimersByTime(200));
    key({ key: '1', code: 'Digit1' });
    expect(recorded.answers).toEqual(['0', '0']);
  });

  it('keys do nothing while the focus is in a field', () => {
    const { recorded } = modern();
    const input = document.createElement('input');
    document.body.append(input);
    fireEvent.keyDown(input, { key: '1', code: 'Digit1' });
    input.remove();
    expect(recorded.answers).toEqual([]);
  });

  it('the compass walks and is off with the compass', () => {
    const { recorded } = modern('wide', false);
    fireEvent.click(screen.getByRole('button', { name: 'Move' }));
    expect((screen.getByRole('button', { name: 'North' }) as HTMLButtonElement).disabled).toBe(true);
    key({ key: 'ArrowUp', code: 'ArrowUp' });
    expect(recorded.answers).toEqual([]);
  });

  it('on the phone, digit keys do nothing while the Chat tab shows', () => {
    const { recorded } = modern('phone');
    fireEvent.click(screen.getByRole('button', { name: /Chat/ }));
    key({ key: '1', code: 'Digit1' });
    expect(recorded.answers).toEqual([]);
    fireEvent.click(screen.getByRole('button', { name: /Adventure/ }));
    key({ key: '1', code: 'Digit1' });
    expect(recorded.answers).toEqual(['0']);
  });

  it('on the phone, Move shows the compass', () => {
    const { recorded } = modern('phone');
    expect(screen.queryByRole('button', { name: 'North' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Show movement' }));
    fireEvent.click(screen.getByRole('button', { name: 'North' }));
    expect(recorded.answers).toEqual(['9']);
  });

  it('titles the players panel with the distinct names', () => {
    renderScreen(<ModernScreen mode="wide" />, {
      state: { players: [{ name: 'A', info: '' }, { name: 'B', info: '' }, { name: 'A', info: '' }] },
    });
    expect(screen.getByText('In the Realm (2)')).toBeTruthy();
  });
});

describe('legacy controls', () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'performance', 'Date'] });
  });

  function legacy(compass = true) {
    const r = renderScreen(
      <>
        <LegacyButtons />
        <LegacyCompass />
      </>,
    );
    act(() => void r.store.dispatch(setButtons(MENU, compass)));
    return r;
  }

  it('throttles keys: the first acts at once, the last of the burst when the period ends', () => {
    const { recorded, store } = legacy();
    key({ key: '1', code: 'Digit1' });
    expect(recorded.answers).toEqual(['0']);
    act(() => void store.dispatch(setButtons(MENU, true)));
    key({ key: '2', code: 'Digit2' });
    key({ key: '4', code: 'Digit4' });
    expect(recorded.answers).toEqual(['0']);
    act(() => void vi.advanceTimersByTime(100));
    expect(recorded.answers).toEqual(['0', '3']);
  });

  it('shows the pressed look for 100 ms after a key, not after a click', () => {
    legacy();
    const fight = screen.getByRole('button', { name: 'Fight' });
    key({ key: '2', code: 'Digit2' });
    expect(fight.className).toBe('active');
    act(() => void vi.advanceTimersByTime(100));
    expect(fight.className).toBe('');
  });

  it.each([
    ['keypad 8 with Num Lock on walks north', { key: '8', code: 'Numpad8' }, ['9']],
    ['keypad 8 with Num Lock off does nothing', { key: 'ArrowUp', code: 'Numpad8' }, []],
    ['arrows do nothing', { key: 'ArrowUp', code: 'ArrowUp' }, []],
    ['space takes the first button', { key: ' ', code: 'Space' }, ['0']],
    ['Ctrl+1 is the page\'s', { key: '1', code: 'Digit1', ctrlKey: true }, []],
  ])('%s', (_name, init, expected) => {
    const { recorded } = legacy();
    key(init);
    expect(recorded.answers).toEqual(expected);
  });

  it('a click answers and a double click does not answer twice', () => {
    const { recorded } = legacy();
    const look = screen.getByRole('button', { name: 'Look' });
    fireEvent.click(look, { detail: 1 });
    expect(look.className).toBe('');
    fireEvent.click(look, { detail: 2 });
    // The answer took the compass away with the buttons.
    fireEvent.click(screen.getByRole('button', { name: 'West' }), { detail: 1 });
    expect(recorded.answers).toEqual(['0']);
  });

  it('the compass answers while on', () => {
    const { recorded } = legacy();
    fireEvent.click(screen.getByRole('button', { name: 'West' }), { detail: 1 });
    expect(recorded.answers).toEqual(['11']);
  });
});

describe.each([
  ['modern', () => <ModernScreen mode="wide" />],
  ['java', () => <JavaScreen />],
] as const)('the %s buttons\' hint', (_look, Screen) => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
  });

  function hovered() {
    const r = renderScreen(<Screen />);
    act(() => void r.store.dispatch(setButtons(MENU, true)));
    fireEvent.pointerEnter(screen.getByRole('button', { name: 'Quit' }), { pointerType: 'mouse' });
    act(() => void vi.advanceTimersByTime(HINT_DELAY_MS));
    expect(screen.getByRole('tooltip')).toBeTruthy();
    return r;
  }

  it('names the answer and its key once the pointer rests on a button', () => {
    hovered();
    const hint = screen.getByRole('tooltip');
    expect(hint.textContent).toBe('Quit (key 8)');
    expect(screen.getByRole('button', { name: 'Quit' }).getAttribute('aria-describedby')).toBe(hint.id);
  });

  it('is not shown for a touch', () => {
    const r = renderScreen(<Screen />);
    act(() => void r.store.dispatch(setButtons(MENU, true)));
    fireEvent.pointerEnter(screen.getByRole('button', { name: 'Quit' }), { pointerType: 'touch' });
    act(() => void vi.advanceTimersByTime(HINT_DELAY_MS));
    expect(screen.queryByRole('tooltip')).toBeNull();
  });

  it.each([
    ['the pointer leaves', () => fireEvent.pointerLeave(screen.getByRole('button', { name: 'Quit' }), { pointerType: 'mouse' })],
    ['a key is pressed', () => fireEvent.keyDown(window, { key: 'Shift', code: 'ShiftLeft' })],
  ])('goes when %s', (_when, act_) => {
    hovered();
    act(act_);
    expect(screen.queryByRole('tooltip')).toBeNull();
  });

  it.each([
    ['the realm replaces the buttons', (r: ReturnType<typeof hovered>) => r.store.dispatch(setButtons(['Yes', 'No', '', '', '', '', '', 'Leave'], false))],
    ['a question opens over them', (r: ReturnType<typeof hovered>) => openDialog(r.store, 'string', 'Your name?')],
  ])('goes when %s, though the pointer has not moved', (_when, change) => {
    const r = hovered();
    act(() => void change(r));
    expect(screen.queryByRole('tooltip')).toBeNull();
    act(() => void vi.advanceTimersByTime(HINT_DELAY_MS * 2));
    expect(screen.queryByRole('tooltip')).toBeNull();
  });
});

describe('java screen', () => {
  it('answers clicks without filtering double clicks, and keys as the modern screen does', () => {
    const { recorded, store } = renderScreen(<JavaScreen />);
    act(() => void store.dispatch(setButtons(MENU, true)));
    fireEvent.click(screen.getByRole('button', { name: 'Quit' }), { detail: 2 });
    expect(recorded.answers).toEqual(['7']);
    act(() => void store.dispatch(setButtons(MENU, true)));
    fireEvent.keyDown(window, { key: 'End', code: 'Numpad1' });
    expect(recorded.answers).toEqual(['7', '14']);
  });
});

describe('page rules', () => {
  it.each([
    ['test.talvane5.net', 'test.talvane5.net', true],
    ['www.test.talvane5.net', 'test.talvane5.net', true],
    ['nottest.talvane5.net', 'test.talvane5.net', false],
    ['talvane5.net', 'test.talvane5.net', false],
  ])('%s on the test site of %s: %s', (host, test, expected) => {
    expect(isTestSite(host, test)).toBe(expected);
  });
});

describe('viewport settle', () => {
  function fakeWindow(options: { scale?: number; docHeight: number; scrollY: number; focused?: Element | null }) {
    const listeners: Record<string, () => void> = {};
    const scrolled: number[] = [];
    const viewport = {
      width: 390,
      height: 844,
      scale: options.scale ?? 1,
      addEventListener: (type: string, fn: () => void) => (listeners[type] = fn),
      removeEventListener: () => {},
    };
    const doc = {
      documentElement: { scrollHeight: options.docHeight },
      activeElement: options.focused ?? null,
      addEventListener: () => {},
      removeEventListener: () => {},
    };
    const win = {
      visualViewport: viewport,
      matchMedia: (q: string) => ({ matches: q === '(pointer: coarse)' }),
      document: doc,
      scrollX: 0,
      scrollY: options.scrollY,
      scrollTo: (_x: number, y: number) => void scrolled.push(y),
    } as unknown as Window;
    return { win, viewport, listeners, scrolled };
  }

  it('scrolls a page left past its end back into range, at start and after a resize settles', () => {
    vi.useFakeTimers();
    const { win, viewport, listeners, scrolled } = fakeWindow({ docHeight: 1200, scrollY: 700 });
    const undo = settleViewport(win);
    expect(scrolled).toEqual([356]);
    viewport.height = 800;
    listeners.resize();
    vi.advanceTimersByTime(80);
    expect(scrolled).toEqual([356, 400]);
    undo();
  });

  it.each([
    ['a short overflow counts as none', { docHeight: 900, scrollY: 50 }, [0]],
    ['a zoomed page is left alone', { docHeight: 1200, scrollY: 700, scale: 1.5 }, []],
    ['a page within range is left alone', { docHeight: 1200, scrollY: 100 }, []],
  ])('%s', (_name, options, expected) => {
    const { win, scrolled } = fakeWindow(options);
    settleViewport(win)();
    expect(scrolled).toEqual(expected);
  });

  it('waits while the keyboard is up over a focused field', () => {
    vi.useFakeTimers();
    const field = document.createElement('input');
    const { win, viewport, listeners, scrolled } = fakeWindow({ docHeight: 1200, scrollY: 100, focused: field });
    const undo = settleViewport(win);
    viewport.height = 500;
    (win as unknown as { scrollY: number }).scrollY = 900;
    listeners.resize();
    vi.advanceTimersByTime(400);
    expect(scrolled).toEqual([]);
    undo();
  });
});
