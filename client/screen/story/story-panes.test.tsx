import { act, cleanup, fireEvent } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { addMessage, CARD_ENTRY_PREFIX, updateSettings } from '../../state/index.ts';
import { cardEntry, type StoryCard } from '../../state/story/index.ts';
import { FOLLOWING_ROWS } from '../kit/index.ts';
import { renderScreen } from '../testing.tsx';
import { loadPortrait, portraitAddress, resetPortraits } from '../../realm/cards/portraits.ts';
import { JavaStoryPane, LegacyStoryPane, ModernStoryPane, newestFilling } from './StoryPanes.tsx';

const ROW_HEIGHT = 20;
const VIEW_HEIGHT = 400;
const story = (n: number, from = 0) => Array.from({ length: n }, (_, i) => `line ${from + i}`);

// The test page lays nothing out: give the list the heights its rows would have.
function layOut(list: HTMLElement, rowSelector: string) {
  let top = 0;
  Object.defineProperty(list, 'scrollHeight', { configurable: true, get: () => list.querySelectorAll(rowSelector).length * ROW_HEIGHT });
  Object.defineProperty(list, 'clientHeight', { configurable: true, get: () => VIEW_HEIGHT });
  Object.defineProperty(list, 'scrollTop', {
    configurable: true,
    get: () => top,
    set: (v: number) => (top = Math.max(0, Math.min(v, list.scrollHeight - VIEW_HEIGHT))),
  });
  return { scrollTo: (v: number) => (top = v) };
}

const PANES = [
  ['modern', ModernStoryPane, '.story-line'],
  ['legacy', LegacyStoryPane, '.explore-messages p'],
  ['java', JavaStoryPane, '.tj-line'],
] as const;

describe('story panes draw the newest rows while the reader follows the end', () => {
  afterEach(cleanup);

  it.each(PANES)('%s', async (_style, Pane, rowSelector) => {
    const view = renderScreen(<Pane />, { state: { messages: story(500) } });
    const list = view.getByRole('log');
    const rows = () => [...list.querySelectorAll(rowSelector)].map((r) => r.textContent);
    expect(rows()).toEqual(story(FOLLOWING_ROWS, 500 - FOLLOWING_ROWS));

    // The reader scrolls up: every row is drawn, and the row they looked at stays where it was.
    const { scrollTo } = layOut(list, rowSelector);
    const looking = 200;
    scrollTo(looking);
    await act(async () => {
      fireEvent.scroll(list);
    });
    expect(rows()).toEqual(story(500));
    expect(list.scrollTop).toBe(looking + (500 - FOLLOWING_ROWS) * ROW_HEIGHT);

    // Back at the end, new story draws only the newest rows again.
    scrollTo(list.scrollHeight - VIEW_HEIGHT);
    await act(async () => {
      fireEvent.scroll(list);
      view.store.dispatch(addMessage('the newest'));
      await new Promise((r) => requestAnimationFrame(r));
    });
    expect(rows()).toHaveLength(FOLLOWING_ROWS);
    expect(rows().at(-1)).toBe('the newest');
  });
});

describe('rows of a following story list', () => {
  afterEach(cleanup);

  const nextFrame = () => new Promise((r) => requestAnimationFrame(r));

  it('keep their elements for their lines when one line comes, and take new text in place in a burst', async () => {
    const view = renderScreen(<ModernStoryPane />, { state: { messages: story(500) } });
    const list = view.getByRole('log');
    const rows = () => [...list.querySelectorAll('.story-line')];
    await act(nextFrame);

    const before = rows();
    await act(async () => {
      view.store.dispatch(addMessage('one more'));
      await nextFrame();
    });
    expect(rows().at(-1)!.textContent).toBe('one more');
    // The row that showed the newest line still shows it: nothing else was drawn again.
    expect(before.at(-1)!.isConnected).toBe(true);
    expect(before.at(-1)!.textContent).toBe('line 499');

    // A burst: from its second drawing on, the rows on the page take the newer lines.
    const burst = async (from: number) => {
      await act(async () => {
        for (const line of story(100, from)) view.store.dispatch(addMessage(line));
        await nextFrame();
      });
      return rows();
    };
    const drawn = new Set(await burst(1000));
    const after = await burst(2000);
    expect(after.map((r) => r.textContent)).toEqual(story(FOLLOWING_ROWS, 2100 - FOLLOWING_ROWS));
    expect(after.every((r) => drawn.has(r))).toBe(true);
  });
});

describe('story panes are quiet logs that take focus', () => {
  afterEach(cleanup);

  it.each(PANES)('%s', (_style, Pane) => {
    const view = renderScreen(<Pane />, { state: { messages: story(3) } });
    const list = view.getByRole('log', { name: 'Story' });
    // Not live: the screen's announcer speaks for the story, once a second at most.
    expect(list.getAttribute('aria-live')).toBe('off');
    list.focus();
    expect(document.activeElement).toBe(list);
  });
});

describe('a following modern story draws the newest entries that fill it', () => {
  afterEach(cleanup);

  const found = (title: string, over: Partial<StoryCard> = {}) =>
    cardEntry({ id: 1, kind: 'find', emblem: 'gem', title, sub: '', lines: [], chips: [], extra: '', done: true, ...over });
  const small = found('A gem');
  const big = found('The fires of Mount Doom', { emblem: 'doom' });
  const empty = found('');
  const unreadable = `${CARD_ENTRY_PREFIX}{not a card`;

  it.each<[string, string[], number, number]>([
    ['plain lines, a row each', story(100), 40, 40],
    // 40 rows are 800 px; a small card is at least 48 px, a notable one 96 px.
    ['small cards, by their least height', Array(100).fill(small), 40, 17],
    ['notable cards, by theirs', Array(100).fill(big), 40, 9],
    ['cards that draw nothing take no room', [...story(30), ...Array(50).fill(empty), ...story(5)], 10, 60],
    ['an unreadable card entry takes no room', [...story(30), unreadable, ...story(5)], 10, 11],
    ['a short story is drawn whole', story(6), 40, 6],
  ])('%s', (_what, entries, rows, drawn) => {
    expect(newestFilling(entries, rows)).toEqual(entries.slice(entries.length - drawn));
  });

  it('draws more when the rows, laid out, leave the list unfilled', async () => {
    const entries = Array.from({ length: 200 }, (_, i) => found(`A gem (${i})`));
    const view = renderScreen(<ModernStoryPane />, { state: { messages: entries } });
    const list = view.getByRole('log');
    const cards = () => list.querySelectorAll('.story-card').length;
    expect(cards()).toBe(Math.ceil((FOLLOWING_ROWS * ROW_HEIGHT) / 48));
    // Cards drawn smaller than the style sheet lets them be: a row-height each, in a 400 px list.
    Object.defineProperty(list, 'scrollHeight', { configurable: true, get: () => cards() * ROW_HEIGHT });
    Object.defineProperty(list, 'clientHeight', { configurable: true, get: () => VIEW_HEIGHT });
    await act(async () => {
      view.store.dispatch(addMessage('a line'));
      await new Promise((r) => requestAnimationFrame(r));
    });
    expect(cards() * ROW_HEIGHT).toBeGreaterThan(VIEW_HEIGHT);
  });
});

describe('the cards of a modern story share one look', () => {
  afterEach(cleanup);

  it('follows the palette and the portrait setting on every card', async () => {
    const fight = (id: number) =>
      cardEntry({ id, kind: 'fight', emblem: 'monster', title: 'The fight with a Barrow-wight', sub: '', lines: ['You hit a Barrow-wight.'], chips: [], extra: '', done: true });
    // The monster's portrait has loaded: the cards show it while portraits are on.
    const image = {} as HTMLImageElement;
    Object.defineProperty(image, 'src', { set: () => image.onload?.(new Event('load')) });
    await loadPortrait(portraitAddress('https://site.example', 'a-barrow-wight'), () => image);
    const view = renderScreen(<ModernStoryPane />, { state: { messages: [fight(1), 'a line', fight(2)] } });
    expect(view.container.querySelectorAll('.story-card img')).toHaveLength(2);
    const titles = () => [...view.container.querySelectorAll<HTMLElement>('.card-small-title')].map((t) => t.style.color);
    const dark = titles();
    expect(dark).toHaveLength(2);
    await act(async () => {
      view.store.dispatch(updateSettings({ appearance: 'light' }));
    });
    const light = titles();
    expect(light[0]).not.toBe(dark[0]);
    expect(light[1]).toBe(light[0]);
    await act(async () => {
      view.store.dispatch(updateSettings({ monsterPortraits: false }));
    });
    expect(view.container.querySelectorAll('.story-card img')).toHaveLength(0);
    expect(view.container.querySelectorAll('.story-card .emblem-icon')).toHaveLength(2);
    resetPortraits();
  });
});
