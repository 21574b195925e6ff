import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { renderRealm } from '../testing.tsx';
import { CardTable } from './CardTable.tsx';
import { ForgeDialog } from './ForgeDialog.tsx';
import { forgeChoices, FORGE_WORKING_MS } from './forge.ts';
import { quickAmounts, wagerDigits } from './table.ts';
import { wagerRange } from '../claims.ts';
import { cardLabel } from './PlayingCard.tsx';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const eight = (...labels: string[]) => [...labels, ...Array(8 - labels.length).fill('')];
const pieces = [
  { piece: 'Sword', now: 1, after: 2 },
  { piece: 'Shield', now: 1200, after: 1500 },
];

describe('quick stakes', () => {
  it.each<[string, number[]]>([
    ['(10 to 25 gold)', [10, 12, 25]],
    ['(10 to 2,500 gold)', [10, 250, 1250, 2500]],
    ['(100 to 120 gold)', [100, 120]],
    ['(no range)', []],
  ])('%s offers %j', (question, amounts) => {
    expect(quickAmounts(wagerRange(question))).toEqual(amounts);
  });

  it('keeps only digits, twelve at most', () => {
    expect(wagerDigits('1,2a3')).toBe('123');
    expect(wagerDigits('9'.repeat(20))).toBe('9'.repeat(12));
  });
});

describe('the card table', () => {
  const table = (over: Record<string, unknown> = {}) => ({
    you: [{ rank: 1, suit: 's' }, { rank: 13, suit: 'h' }],
    him: [{ rank: 9, suit: 's' }, { rank: 0, suit: '?' }],
    yourTotal: 21,
    wager: 100,
    purse: 1900,
    phase: 'play',
    result: '',
    back: 0,
    staff: false,
    talk: '',
    ...over,
  });

  it('takes the wager question: quick amounts fill the field, Wager sends digits and clears the question', () => {
    const { sent, store } = renderRealm(<CardTable />, {
      storyCard: { bj: table({ phase: 'wager', you: [], him: [] }) },
      dialog: { type: 'string', data: 'How much? (10 to 25 gold)' },
    } as never);
    expect(screen.getByRole('button', { name: 'Wager' })).toHaveProperty('disabled', true);
    fireEvent.click(screen.getByRole('button', { name: '12' }));
    fireEvent.click(screen.getByRole('button', { name: 'Wager' }));
    expect(sent).toEqual(['12']);
    expect(store.getState().dialog.type).toBeUndefined();
  });

  it('Leave wagers "0"; a question without a range still gets the field but no quick amounts', () => {
    const { sent } = renderRealm(<CardTable />, { storyCard: { bj: table({ phase: 'wager' }) }, dialog: { type: 'string', data: 'Your stake?' } } as never);
    expect(screen.getByPlaceholderText('Your wager')).toBeTruthy();
    expect(document.querySelector('.table-quick')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Leave' }));
    expect(sent).toEqual(['0']);
  });

  it('plays with the action buttons, a blackjack shows its banner and winnings', () => {
    const { sent, store } = renderRealm(<CardTable />, {
      storyCard: { bj: table({ phase: 'done', result: 'blackjack', back: 250, hisTotal: 17 }) },
      buttons: eight('Deal again', 'Leave the table'),
    } as never);
    expect(screen.getByText('Blackjack!')).toBeTruthy();
    expect(screen.getByText('+150 gold')).toBeTruthy();
    expect(screen.getByRole('img', { name: 'Ace of spades' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Leave the table' }));
    expect(sent).toEqual([1]);
    expect(store.getState().buttons.every((b) => b === '')).toBe(true);
  });

  it('a staff table plays for fun: no pill, no wager line', () => {
    renderRealm(<CardTable />, { storyCard: { bj: table({ phase: 'done', result: 'win', back: 200, staff: true }) } } as never);
    expect(screen.getByText('Playing for the fun of it')).toBeTruthy();
    expect(screen.queryByText(/gold$/)).toBeNull();
  });

  it.each([
    [{ rank: 0, suit: '?' }, 'a card face down'],
    [{ rank: 12, suit: 'd' }, 'Queen of diamonds'],
    [{ rank: 7, suit: 'c' }, '7 of clubs'],
  ] as const)('a card %j reads %j', (card, label) => {
    expect(cardLabel(card)).toBe(label);
  });
});

describe('the forge', () => {
  it.each<[string, string[], number[], number, number]>([
    ['Sword and Cancel', eight('Sword', 'Cancel'), [0, -1], 1, 0],
    ['letter case and blanks', eight(' sword ', 'SHIELD'), [0, 1], -1, 0],
    ['nothing that matches', eight('Forge the sword', 'Leave'), [-1, -1], -1, 2],
    ['no buttons at all', eight(), [-1, -1], -1, 0],
  ])('%s', (_what, buttons, improve, cancel, fallbacks) => {
    const choices = forgeChoices(pieces, buttons);
    expect([choices.improve, choices.cancel, choices.fallback.length]).toEqual([improve, cancel, fallbacks]);
  });

  const offer = { pieces, phase: 'offer', chips: [] };

  it('enables Improve for Sword only and Not today, and sends the matching index', () => {
    const { sent, store } = renderRealm(<ForgeDialog />, { storyCard: { forge: offer }, buttons: eight('Shield', 'Sword', '', '', '', '', '', 'Cancel') } as never);
    const improve = screen.getAllByRole('button', { name: 'Improve' });
    expect(improve.map((b) => (b as HTMLButtonElement).disabled)).toEqual([false, false]);
    expect(document.querySelectorAll('.forge-piece-values')[1].textContent).toBe('1,200 → 1,500 +300');
    fireEvent.click(improve[0]);
    expect(sent).toEqual([1]);
    expect((store.getState().storyCard.forge as { phase: string }).phase).toBe('working');
    expect(screen.getAllByRole('button', { name: 'Improve' }).every((b) => (b as HTMLButtonElement).disabled)).toBe(true);
  });

  it('offers the realm\'s own buttons when none matches, so the player is never locked in', () => {
    const { sent } = renderRealm(<ForgeDialog />, { storyCard: { forge: offer }, buttons: eight('Forge the sword', 'Leave') } as never);
    expect(screen.getByRole('button', { name: 'Not today' })).toHaveProperty('disabled', true);
    fireEvent.click(screen.getByRole('button', { name: 'Leave' }));
    expect(sent).toEqual([1]);
  });

  it('at work, steps aside when buttons come back or after 4,000 ms', () => {
    vi.useFakeTimers();
    const working = { ...offer, phase: 'working' };
    const first = renderRealm(<ForgeDialog />, { storyCard: { forge: working } } as never);
    act(() => void vi.advanceTimersByTime(FORGE_WORKING_MS - 1));
    expect(first.store.getState().storyCard.forge).toBeDefined();
    act(() => void vi.advanceTimersByTime(1));
    expect(first.store.getState().storyCard.forge).toBeUndefined();
    cleanup();
    const second = renderRealm(<ForgeDialog />, { storyCard: { forge: working } } as never);
    act(() => void second.store.dispatch({ type: 'SET_BUTTONS', buttons: eight('Look') }));
    expect(second.store.getState().storyCard.forge).toBeUndefined();
  });

  it('done: the result and Continue', () => {
    const { store } = renderRealm(<ForgeDialog />, { storyCard: { forge: { pieces, phase: 'done', chips: [{ tone: 'good', text: 'Sword +1' }] } } } as never);
    expect(screen.getByText('The hammer rings, and the work is done.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Continue' }));
    expect(store.getState().storyCard.forge).toBeUndefined();
  });
});
