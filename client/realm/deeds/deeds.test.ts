import { describe, expect, it, vi } from 'vitest';
import type { DeedCard } from '../../state/index.ts';
import { deedBar, deedLine, deedPercent, deedProgressText, deedStars, deedTotals, parseDeedCommand, wearTitle } from './deeds.ts';

const card = (tier: number, maxTier: number, progress: number, next: number, name = 'Wight-bane', num = 12): DeedCard => ({ num, tier, maxTier, progress, next, name });

describe('a deed', () => {
  it.each([
    ['complete 3/3', card(3, 3, 7, 0), 100, 'Complete (tier 3)', '***', '[##########]'],
    ['1,500 of 2,000 at tier 1 of 4', card(1, 4, 1500, 2000), 75, '1,500 / 2,000 for tier 2', '*---', '[########..]'],
    ['unearned', card(0, 3, 0, 10), 0, '0 / 10 for tier 1', '---', '[..........]'],
    ['progress past next', card(1, 3, 50, 10), 100, '50 / 10 for tier 2', '*--', '[##########]'],
    // The realm's numbers go unchecked: a huge or inverted tier count draws numbers, not 10^15 characters.
    ['tier 10^15', card(1e15, 1e15 + 2, 5, 9), 5 / 9 * 100, `5 / 9 for tier ${1e15 + 1}`, `*${1e15}/${1e15 + 2}`, '[######....]'],
    ['tier above its tiers', card(9, 3, 0, 0), 100, 'Complete (tier 9)', '***', '[##########]'],
    ['twelve tiers', card(4, 12, 1, 2), 50, '1 / 2 for tier 5', '*4/12', '[#####.....]'],
  ])('%s', (_, c, percent, text, stars, bar) => {
    expect(deedPercent(c)).toBeCloseTo(percent);
    expect(deedProgressText(c)).toBe(text);
    expect(deedStars(c)).toBe(stars);
    expect(deedBar(c)).toBe(bar);
  });

  it('cuts a 30-character name to 23 and "..." in its line', () => {
    const name = 'The Very Long Deed Of The Sea'.padEnd(30, 's');
    expect(name).toHaveLength(30);
    expect(deedLine(card(1, 4, 1500, 2000, name), 3, '')).toBe(` 3. ${name.slice(0, 23)}... *---  [########..] 1,500 / 2,000 for tier 2`);
    expect(deedLine(card(3, 3, 7, 0), 12, 'Wight-bane')).toBe(`12. ${'Wight-bane'.padEnd(26)} ***   [##########] Complete (tier 3)  (wearing)`);
  });

  it('totals the ledger', () => {
    expect(deedTotals([card(3, 3, 7, 0), card(1, 4, 1500, 2000), card(0, 3, 0, 10)])).toEqual({ earned: 2, count: 3, tiers: 4, maxTiers: 10, complete: 1 });
  });
});

describe('parseDeedCommand', () => {
  it.each([
    ['', { kind: 'none' }],
    ['  Q ', { kind: 'close' }],
    ['exit', { kind: 'close' }],
    ['?', { kind: 'help' }],
    ['reload', { kind: 'refresh' }],
    ['wear 2', { kind: 'wear', n: 2, digits: '2' }],
    ['t 2', { kind: 'wear', n: 2, digits: '2' }],
    ['Title  2', { kind: 'wear', n: 2, digits: '2' }],
    ['2', { kind: 'wear', n: 2, digits: '2' }],
    ['t off', { kind: 'takeOff' }],
    ['t -', { kind: 'takeOff' }],
    ['none', { kind: 'takeOff' }],
    ['untitle', { kind: 'takeOff' }],
    ['t 0', { kind: 'takeOff' }],
    ['007', { kind: 'wear', n: 7, digits: '7' }],
    ['t two', { kind: 'unknown', text: 't two' }],
    ['wear', { kind: 'unknown', text: 'wear' }],
  ])('%j', (input, command) => {
    expect(parseDeedCommand(input)).toEqual(command);
  });
});

describe('wearTitle', () => {
  it('sends the title command, then reads the ledger 400 ms later unless cancelled', () => {
    vi.useFakeTimers();
    const sent: string[] = [];
    wearTitle((t) => sent.push(t), 12);
    vi.advanceTimersByTime(399);
    expect(sent).toEqual(['/title 12']);
    vi.advanceTimersByTime(1);
    expect(sent).toEqual(['/title 12', '/deedcards']);
    const cancel = wearTitle((t) => sent.push(t));
    cancel();
    vi.advanceTimersByTime(1000);
    expect(sent).toEqual(['/title 12', '/deedcards', '/title none']);
    vi.useRealTimers();
  });
});
