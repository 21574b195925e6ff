import { act, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ActionType as T, DEEDS_TIMEOUT_NOTE, type ClientStore, type DeedCard } from '../../state/index.ts';
import { renderRealm } from '../testing.tsx';
import { DeedsWindow } from './DeedsWindow.tsx';
import { OrderBanner } from './OrderBanner.tsx';
import { TerminalDeedsView } from './TerminalDeedsView.tsx';

const LEDGER: DeedCard[] = [
  { num: 12, tier: 3, maxTier: 3, progress: 7, next: 0, name: 'Wight-bane' },
  { num: 31, tier: 1, maxTier: 4, progress: 1500, next: 2000, name: 'Friend of Bree' },
  { num: 40, tier: 0, maxTier: 3, progress: 0, next: 10, name: 'Dragon-friend' },
];

function answer(store: ClientStore, cards: DeedCard[] = LEDGER, wearing = 'Wight-bane') {
  act(() => {
    for (const card of cards) store.dispatch({ type: T.DEED_CARD, card });
    store.dispatch({ type: T.DEED_END, bonus: { xp: 5, gold: 3, gear: 1 }, wearing });
  });
}

const open = (store: ClientStore) => act(() => void store.dispatch({ type: T.DEEDS_OPEN }));

describe('the ledger window', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('asks the realm when it opens and shows the cards with their stars and title buttons', () => {
    const { store, chat } = renderRealm(<DeedsWindow />);
    expect(chat).toEqual([]);
    open(store);
    expect(chat).toEqual(['/deedcards']);
    expect(screen.getByText('Opening the ledger of deeds…')).toBeTruthy();
    answer(store);
    const dialog = screen.getByTestId('deeds-window');
    expect(dialog.textContent).toContain("Your account's bonuses: +5% experience, +3% gold, +1% gear");
    const cards = within(dialog).getAllByRole('listitem');
    expect(cards.map((c) => c.querySelector('.deed-stars')?.textContent)).toEqual(['★★★', '★★★★', '★★★']);
    expect(cards[0].querySelector('.deed-star-off')?.textContent).toBe('');
    expect(cards[0].textContent).toContain('Complete (tier 3)Wearing');
    expect(cards[1].textContent).toContain('1,500 / 2,000 for tier 2');
    expect(within(cards[2]).queryByRole('button')).toBeNull();
    expect(cards[2].classList.contains('deed-card-unearned')).toBe(true);

    fireEvent.click(within(cards[1]).getByRole('button', { name: 'Use as title' }));
    expect(chat.at(-1)).toBe('/title 31');
    act(() => void vi.advanceTimersByTime(400));
    expect(chat.at(-1)).toBe('/deedcards');

    fireEvent.click(within(dialog).getByRole('button', { name: 'Remove' }));
    expect(chat.at(-1)).toBe('/title none');
  });

  it('gives up after 8 s without an answer, and not when the answer came first or it was closed', () => {
    const { store } = renderRealm(<DeedsWindow />);
    open(store);
    act(() => void vi.advanceTimersByTime(7999));
    expect(store.getState().deeds.loaded).toBe(false);
    act(() => void vi.advanceTimersByTime(1));
    expect(screen.getByText(DEEDS_TIMEOUT_NOTE)).toBeTruthy();

    act(() => void store.dispatch({ type: T.DEEDS_CLOSE }));
    open(store);
    answer(store, [], '');
    act(() => void store.dispatch({ type: T.DEED_NOTE, note: 'Enter the realm to see your deeds.' }));
    act(() => void vi.advanceTimersByTime(9000));
    expect(store.getState().deeds.note).toBe('Enter the realm to see your deeds.');

    act(() => void store.dispatch({ type: T.DEEDS_CLOSE }));
    const dispatch = vi.spyOn(store, 'dispatch');
    open(store);
    act(() => void store.dispatch({ type: T.DEEDS_CLOSE }));
    act(() => void vi.advanceTimersByTime(9000));
    expect(dispatch.mock.calls.map(([a]) => (a as { type: string }).type)).not.toContain(T.DEEDS_TIMEOUT);
  });

  it('draws a deed with a huge tier count at once, as numbers', () => {
    const { store } = renderRealm(<DeedsWindow />);
    open(store);
    answer(store, [{ num: 1, tier: 1e15, maxTier: 2 ** 53, progress: 1, next: 2, name: 'Countless' }], '');
    expect(screen.getByLabelText(`${1e15} of ${2 ** 53} tiers`).textContent).toBe(`★ ${1e15}/${2 ** 53}`);
  });

  it('is drawn in the legacy look for the legacy style', () => {
    const { store } = renderRealm(<DeedsWindow legacy />);
    open(store);
    expect(screen.getByTestId('deeds-window').classList.contains('deeds-legacy')).toBe(true);
  });
});

describe('the terminal ledger', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function typed(text: string) {
    const input = screen.getByLabelText('deeds');
    fireEvent.change(input, { target: { value: text } });
    fireEvent.keyDown(input, { key: 'Enter' });
  }

  it('lists the deeds and answers its keys', () => {
    const { store, chat, container } = renderRealm(<TerminalDeedsView />);
    expect(container.textContent).toBe('');
    open(store);
    expect(container.textContent).toContain('Opening the ledger of deeds...');
    answer(store);
    const text = container.textContent!;
    expect(text).toContain('Bonuses: +5% experience  +3% gold  +1% gear');
    expect(text).toContain('Title: Wight-bane  [t none] take off');
    expect(text).toContain('Earned 2 of 3 deeds · 4 of 10 tiers · 1 complete');
    expect(screen.getByTitle('Use as title').textContent).toBe(` 2. ${'Friend of Bree'.padEnd(26)} *---  [########..] 1,500 / 2,000 for tier 2`);
    expect(screen.getByTitle('Not earned yet').classList.contains('term-dim')).toBe(true);

    const status = () => container.querySelector('.term-status')?.textContent;
    const cases: [string, string | undefined, string | undefined][] = [
      ['3', 'Dragon-friend is not earned yet.', undefined],
      ['t 9', 'No deed 9.', undefined],
      ['wear 2', 'You take the title Friend of Bree.', '/title 31'],
      ['t off', 'You put your title aside.', '/title none'],
      ['r', 'Reading the ledger again...', '/deedcards'],
      ['dance', 'Unknown: dance (? for the keys)', undefined],
    ];
    for (const [input, said, sent] of cases) {
      const before = chat.length;
      typed(input);
      expect(status()).toBe(said);
      expect(chat.slice(before)).toEqual(sent ? [sent] : []);
    }
    typed('?');
    expect(container.textContent).toContain('t N (or N)  wear deed N as your title    t none  take the title off');
    expect(container.textContent).toContain('r           read the ledger again        q / Esc close');
    fireEvent.keyDown(screen.getByLabelText('deeds'), { key: 'Escape' });
    expect(store.getState().deeds.open).toBe(false);
  });

  it('shows a note in place of the ledger', () => {
    const { store, container } = renderRealm(<TerminalDeedsView />);
    open(store);
    act(() => void store.dispatch({ type: T.DEED_NOTE, note: 'You have no character in the realm.' }));
    answer(store, [], '');
    expect(container.querySelector('.term-letters-body')?.textContent).toBe('You have no character in the realm.');
  });
});

describe('OrderBanner', () => {
  it.each([
    ['Rangers', '[Rangers]\'s banner', '#2f6b3a'],
    ['Iron Hills', null, null],
    ['toString', null, null],
  ])('%s', (tag, title, colour) => {
    const { container } = renderRealm(<OrderBanner tag={tag} />, {
      deeds: { ...renderRealm(<></>).store.getState().deeds, banners: { Rangers: '#2f6b3a', 'Iron Hills': 'red' } },
    });
    const banner = container.querySelector('.order-banner');
    expect(banner?.getAttribute('title') ?? null).toBe(title);
    expect(banner?.querySelector('path')?.getAttribute('fill') ?? null).toBe(colour);
    if (banner) expect(banner.getAttribute('aria-hidden')).toBe('true');
  });
});
