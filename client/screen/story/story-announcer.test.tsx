import { act } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { addMessage, clearMessages } from '../../state/index.ts';
import { cardEntry } from '../../state/story/index.ts';
import { renderScreen } from '../testing.tsx';
import { StoryAnnouncer } from './StoryAnnouncer.tsx';
import { appendAnnouncement, announcementText, entriesSince, StoryAnnouncements } from './story-announcer.ts';

describe('entriesSince', () => {
  it.each([
    ['nothing before: all new', [], ['a', 'b'], ['a', 'b']],
    ['grown at the end', ['a', 'b'], ['a', 'b', 'c'], ['c']],
    ['trimmed at the start and grown', ['a', 'b', 'c', 'd'], ['c', 'd', 'e', 'f'], ['e', 'f']],
    ['unchanged copy', ['a', 'b'], ['a', 'b'], []],
    ['a card rewritten in place', ['a', 'b', 'c', 'd', 'e', 'f'], ['a', 'B', 'c', 'd', 'e', 'f', 'g'], ['g']],
    ['repeated lines still count', ['x', 'y'], ['x', 'y', 'x', 'y'], ['x', 'y']],
    ['a new game is new in full', ['a', 'b', 'c'], ['p', 'q'], ['p', 'q']],
    ['cleared', ['a', 'b'], [], []],
  ])('%s', (_name, before, after, expected) => {
    expect(entriesSince(before, after)).toEqual(expected);
  });

  it('a burst that replaced the whole capped story is new in full', () => {
    const before = Array.from({ length: 500 }, (_, i) => `old ${i}`);
    const after = Array.from({ length: 500 }, (_, i) => `new ${i}`);
    expect(entriesSince(before, after)).toBe(after);
  });
});

describe('announcementText', () => {
  it.each([
    ['the newest three lines, in order', ['one', 'two', 'three', 'four'], 'two\nthree\nfour'],
    ['blank lines are not said', ['one', '', '  ', 'two'], 'one\ntwo'],
    ['bold marks are not read out', ['You find **a key**.'], 'You find a key.'],
    ['nothing to say', ['', ' '], ''],
  ])('%s', (_name, entries, expected) => {
    expect(announcementText(entries)).toBe(expected);
  });

  it('reads a card as its lines', () => {
    const card = cardEntry({ id: 7, kind: 'duel', emblem: '', title: 'A duel', sub: '', lines: ['Mara wins'], chips: [], extra: '', done: true });
    const text = announcementText([card]);
    expect(text).toContain('Mara wins');
    expect(text).not.toContain('\u0001');
  });
});

describe('StoryAnnouncements', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function announcer(start: string[] = []) {
    let story: readonly string[] = start;
    const said: string[] = [];
    const a = new StoryAnnouncements({ read: () => story, say: (t) => said.push(t) });
    return {
      said,
      add: (...lines: string[]) => {
        story = [...story, ...lines];
        a.changed();
      },
      a,
    };
  }

  it('does not read out the story already there', () => {
    const x = announcer(['old']);
    x.a.changed();
    vi.advanceTimersByTime(5000);
    expect(x.said).toEqual([]);
  });

  it('says a quiet line at once, and a burst as its newest lines a second later', () => {
    const x = announcer();
    x.add('first');
    expect(x.said).toEqual(['first']);
    for (let i = 0; i < 50; i++) x.add(`line ${i}`);
    expect(x.said).toEqual(['first']);
    vi.advanceTimersByTime(999);
    expect(x.said).toEqual(['first']);
    vi.advanceTimersByTime(1);
    expect(x.said).toEqual(['first', 'line 47\nline 48\nline 49']);
  });

  it('keeps to one announcement a second through a long burst', () => {
    const x = announcer();
    const times: number[] = [];
    const start = Date.now();
    const said = x.said.push.bind(x.said);
    x.said.push = (...t: string[]) => {
      times.push(Date.now() - start);
      return said(...t);
    };
    for (let ms = 0; ms < 5000; ms += 20) {
      x.add(`at ${ms}`);
      vi.advanceTimersByTime(20);
    }
    vi.advanceTimersByTime(2000);
    for (let i = 1; i < times.length; i++) expect(times[i] - times[i - 1]).toBeGreaterThanOrEqual(1000);
    expect(x.said.at(-1)).toContain('at 4980');
  });

  it('after a quiet period the next line is said at once again', () => {
    const x = announcer();
    x.add('one');
    vi.advanceTimersByTime(3000);
    x.add('two');
    expect(x.said).toEqual(['one', 'two']);
  });

  it('stop forgets what was waiting', () => {
    const x = announcer();
    x.add('one');
    x.add('two');
    x.a.stop();
    vi.advanceTimersByTime(3000);
    expect(x.said).toEqual(['one']);
  });
});

describe('appendAnnouncement', () => {
  it('adds one element per announcement and keeps the newest few', () => {
    const region = document.createElement('div');
    for (const text of ['a', 'b', 'c', 'd', 'e']) appendAnnouncement(region, text);
    expect([...region.children].map((c) => c.textContent)).toEqual(['c', 'd', 'e']);
  });
});

describe('StoryAnnouncer', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('is one polite region that takes the story as it comes', () => {
    const { container, store } = renderScreen(<StoryAnnouncer />);
    const region = container.querySelector('[aria-live]')!;
    expect(region.getAttribute('aria-live')).toBe('polite');
    act(() => {
      store.dispatch(addMessage('You enter the hall.'));
    });
    expect(region.textContent).toBe('You enter the hall.');
    act(() => {
      for (let i = 0; i < 20; i++) store.dispatch(addMessage(`echo ${i}`));
      vi.advanceTimersByTime(1000);
    });
    expect(region.lastElementChild?.textContent).toBe('echo 17\necho 18\necho 19');
    act(() => {
      store.dispatch(clearMessages());
      vi.advanceTimersByTime(1000);
    });
    expect(region.children).toHaveLength(2);
  });

  it('draws nothing and listens to nothing when disabled', () => {
    const { container, store } = renderScreen(<StoryAnnouncer disabled />);
    act(() => {
      store.dispatch(addMessage('x'));
    });
    expect(container.querySelector('[aria-live]')).toBeNull();
  });
});

describe('each screen has one announcer', () => {
  it.each([
    ['modern', () => import('../modern/ModernScreen.tsx').then((m) => <m.ModernScreen mode="wide" />)],
    ['legacy', () => import('../legacy/LegacyScreen.tsx').then((m) => <m.LegacyScreen />)],
    ['java', () => import('../java/JavaScreen.tsx').then((m) => <m.JavaScreen />)],
  ])('%s', async (_style, screen) => {
    const { container } = renderScreen(await screen());
    const live = [...container.querySelectorAll('[aria-live]')].filter((el) => el.getAttribute('aria-live') !== 'off');
    expect(live.map((el) => el.className)).toEqual(['story-announcer']);
  });
});
