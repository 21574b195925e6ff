import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { RiddleDialog, riddleText } from './RiddleDialog.tsx';
import { SmokeContest, type SmokeRecord } from './SmokeContest.tsx';
import { smokeQuestionText } from './smoke.ts';

const AT = Date.UTC(2026, 11, 13, 9, 0);
let hidden = false;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date', 'requestAnimationFrame', 'cancelAnimationFrame', 'performance'] });
  vi.setSystemTime(AT);
  hidden = false;
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const setHidden = (value: boolean) =>
  act(() => {
    hidden = value;
    document.dispatchEvent(new Event('visibilitychange'));
  });
const advance = (ms: number) => act(() => void vi.advanceTimersByTime(ms));

describe('the smoke contest', () => {
  const rings: SmokeRecord = { mode: 'rings', round: 2, rounds: 3, target: 60, millis: 3000, at: AT };
  const contest = (record: SmokeRecord = rings) => {
    const answers: string[] = [];
    render(<SmokeContest question="Blow a ring! The best ring is near 60. Puff when ready." smoke={record} onAnswer={(a) => answers.push(a)} />);
    return answers;
  };
  const puffButton = () => screen.getByRole('button', { name: 'Puff!' });
  const bright = () => puffButton().hasAttribute('data-near');

  it('turns bright only within six units of the target (1,620 to 1,980 ms)', () => {
    contest();
    const seen: [number, boolean][] = [];
    for (const t of [1600, 1620, 1800, 1980, 2000]) {
      advance(t - (Date.now() - AT));
      seen.push([t, bright()]);
    }
    expect(seen).toEqual([
      [1600, false],
      [1620, true],
      [1800, true],
      [1980, true],
      [2000, false],
    ]);
  });

  it('a puff at 1,800 ms sends 60, and nothing else is sent after it', () => {
    const answers = contest();
    advance(1800);
    fireEvent.click(puffButton());
    fireEvent.keyDown(window, { key: ' ' });
    advance(5000);
    expect(answers).toEqual(['60']);
  });

  it('Space or Enter anywhere in the window puffs, at least size 1', () => {
    const answers = contest();
    fireEvent.keyDown(window, { key: 'Enter' });
    expect(answers).toEqual(['1']);
  });

  it('without a puff sends "0" 900 ms after the burst, once', () => {
    const answers = contest();
    advance(3899);
    expect(answers).toEqual([]);
    expect(screen.getByText('Pop! The ring bursts.')).toBeTruthy();
    expect(puffButton()).toHaveProperty('disabled', true);
    advance(1);
    advance(5000);
    expect(answers).toEqual(['0']);
  });

  it('a burst while hidden sends "0" 900 ms after the window is shown again', () => {
    const answers = contest();
    setHidden(true);
    advance(10_000);
    expect(answers).toEqual([]);
    setHidden(false);
    advance(899);
    expect(answers).toEqual([]);
    advance(1);
    expect(answers).toEqual(['0']);
  });

  it('closing sends "0"', () => {
    const answers = contest();
    fireEvent.keyDown(screen.getByRole('dialog'), { key: 'Escape' });
    expect(answers).toEqual(['0']);
  });

  it('the ship mode has its own words and loses the ship at the burst', () => {
    contest({ ...rings, mode: 'ship' });
    expect(screen.getByText("A Wizard's Smoke-Ship")).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Loose it!' })).toBeTruthy();
    advance(3000);
    expect(screen.getByText('The ship drifts past the ring...')).toBeTruthy();
  });

  it('a hostile record draws without NaN', () => {
    contest({ mode: 'x', round: Number.NaN, rounds: Infinity, target: Number.NaN, millis: 0, at: Number.NaN } as SmokeRecord);
    expect(document.body.innerHTML).not.toMatch(/NaN|Infinity/);
  });

  it.each([
    ['Blow a ring! The best ring is near 60. Puff when ready.', 'Blow a ring!'],
    ['Blow a ring!', 'Blow a ring!'],
  ])('shows %j as %j', (question, shown) => {
    expect(smokeQuestionText(question)).toBe(shown);
  });
});

describe('the riddle', () => {
  const riddle = (seconds = 60) => {
    const answers: string[] = [];
    render(<RiddleDialog question="What has roots as nobody sees? (You have one minute.)" riddle={{ seconds, at: AT }} onAnswer={(a) => answers.push(a)} />);
    return answers;
  };
  const ring = () => document.querySelector('.realm-timer')!;

  it('counts 60 down, red from 10, and stops at 0 without answering', () => {
    const answers = riddle();
    expect(ring().textContent).toBe('60');
    expect(ring().hasAttribute('data-urgent')).toBe(false);
    advance(50_000);
    expect(ring().textContent).toBe('10');
    expect(ring().hasAttribute('data-urgent')).toBe(true);
    advance(20_000);
    expect(ring().textContent).toBe('0');
    expect(vi.getTimerCount()).toBe(0);
    expect(answers).toEqual([]);
  });

  it('keeps no timer while the window is hidden', () => {
    riddle();
    setHidden(true);
    expect(vi.getTimerCount()).toBe(0);
    setHidden(false);
    expect(vi.getTimerCount()).toBe(1);
  });

  it('answers with the field, or an empty answer when giving up or closing', () => {
    const answers = riddle();
    fireEvent.change(screen.getByPlaceholderText('Your answer...'), { target: { value: 'a mountain' } });
    fireEvent.keyDown(screen.getByPlaceholderText('Your answer...'), { key: 'Enter' });
    fireEvent.click(screen.getByRole('button', { name: 'Give up' }));
    fireEvent.keyDown(screen.getByRole('dialog'), { key: 'Escape' });
    expect(answers).toEqual(['a mountain', '', '']);
  });

  it('drops only the trailing note of the time', () => {
    expect(riddleText('Roots? (You have one minute.)')).toBe('Roots?');
    expect(riddleText('(You have one minute.) Roots?')).toBe('(You have one minute.) Roots?');
  });
});
