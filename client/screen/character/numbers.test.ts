import { describe, expect, it } from 'vitest';
import { barFraction, compactNumber, fixedDecimals, isCarried, javaBarColour, legacyBarColour, questText } from './numbers.ts';

describe('compactNumber', () => {
  it.each([
    [9999, '10.0K'],
    [1234, '1.2K'],
    [56789, '57K'],
    [2500000, '2.5M'],
    [-1500, '-1.5K'],
    [1_500_000_000, '1.5B'],
    [999, '999'],
    [12.6, '13'],
    ['abc', '0'],
    ['', '0'],
    ['56789', '57K'],
  ])('%s → %s', (value, text) => {
    expect(compactNumber(value)).toBe(text);
  });
});

describe('fixedDecimals', () => {
  it.each([
    [undefined, 2, '-'],
    ['  ', 4, '-'],
    ['0.25', 2, '0.25'],
    ['0.1', 4, '0.1000'],
    [3, 2, '3.00'],
    ['cured', 2, 'cured'],
  ])('%j with %i decimals → %s', (value, decimals, text) => {
    expect(fixedDecimals(value, decimals)).toBe(text);
  });
});

describe('bars', () => {
  it.each([
    ['maximum 0', 5, 0, 0],
    ['maximum blank', 5, '', 0],
    ['full with a field on top', 1500, 1500, 1],
    ['over the maximum', 2000, 1500, 1],
    ['negative', -3, 10, 0],
    ['half', '5', '10', 0.5],
  ])('%s', (_, value, maximum, fraction) => {
    expect(barFraction(value, maximum)).toBe(fraction);
  });

  it.each([
    [40, 'red'],
    [41, 'orange'],
    [70, 'orange'],
    [99, 'damaged'],
    [100, 'green'],
  ])('legacy colour at %i%%', (percent, colour) => {
    expect(legacyBarColour(percent, 100)).toBe(colour);
  });

  it('an empty maximum does not look healthy in the legacy bar', () => {
    expect(legacyBarColour(0, 0)).toBe('red');
  });

  it.each([
    [0, 'rgb(255,0,0)'],
    [0.2, 'rgb(255,0,0)'],
    [0.7, 'rgb(255,255,0)'],
    [1, 'rgb(0,255,0)'],
    [0.95, `rgb(${Math.round(255 * Math.cos(Math.PI * 0.25))},255,0)`],
  ])('java colour at %f', (f, colour) => {
    expect(javaBarColour(f)).toBe(colour);
  });
});

describe('questText', () => {
  it.each([
    [undefined, '-', false, 'Quest: none (take one at a post)'],
    ['none', '-', false, 'Quest: none (take one at a Quest Center; /quests shows it)'],
    ['  ', '-', false, 'Quest: none (take one at a Quest Center; /quests shows it)'],
    ['Hunt 3 orcs (done)', 'Hunt 3 orcs (done)', true, 'Quest: Hunt 3 orcs (done) (/quests for more)'],
    ['Hunt wargs: abandoned', 'Hunt wargs: abandoned', false, 'Quest: Hunt wargs: abandoned (/quests for more)'],
    ['Hunt orcs (done); hunt trolls 1/4', 'Hunt orcs (done); hunt trolls 1/4', false, 'Quest: Hunt orcs (done); hunt trolls 1/4 (/quests for more)'],
  ])('%j', (line, text, done, tooltip) => {
    expect(questText(line)).toEqual({ text, done, tooltip });
  });
});

describe('isCarried', () => {
  it.each([
    ['Yes', false, true],
    ['1', false, true],
    [1, false, true],
    ['No', false, false],
    ['yes', false, false],
    [true, false, false],
    [true, true, true],
    ['crown.0', false, false],
  ])('%j (true accepted: %s) → %s', (value, acceptTrue, carried) => {
    expect(isCarried(value, acceptTrue)).toBe(carried);
  });
});
