import { describe, expect, it } from 'vitest';
import { isKillLine } from './kill-lines.ts';

describe('kill lines', () => {
  it.each([
    ['You killed it.', true],
    ['You killed it. The wight falls.', true],
    ['  You killed it.  ', true],
    ['\u00a0You killed it.', true],
    ['You have earned 1,250 experience.', true],
    ['You have earned 7 experience points', true],
    ['\tYou have earned ,, experience', true],
    ['You killed it', false],
    ['You killed them.', false],
    ['you killed it.', false],
    ['You have earned  12 experience.', false],
    ['You have earned experience.', false],
    ['You have earned 12 gold.', false],
    ['You have earned 1.250 experience.', false],
    ['You hit the wight for 12 damage.', false],
    ['The wight: You killed it.', false],
    ['', false],
    ['   ', false],
  ])('%j → %s', (line, kill) => {
    expect(isKillLine(line)).toBe(kill);
  });
});
