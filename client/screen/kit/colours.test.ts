import { describe, expect, it } from 'vitest';
import { effectiveAppearance, seasonAppearance } from './appearance.ts';
import { PALETTES, applyPalette, paletteVariableName, paletteVariables } from './palettes.ts';
import { adaptAccentPair, contrastRatio, readableAccent, readableOnPanel } from './readable-accent.ts';
import { parseHex } from './palettes.ts';

const ratio = (a: string, b: string) => contrastRatio(parseHex(a)!, parseHex(b)!);

describe('readableAccent', () => {
  // Expected values worked out separately from the WCAG 2 formulas.
  it.each([
    ['gold on the light panel darkens', '#d9b04d', '#fffaf0', 4.5, '#846b2f'],
    ['a dark gold on night lightens', '#5e430a', '#0f121a', 4.5, '#95845e'],
    ['already readable stays', '#ffd400', '#000000', 7, '#ffd400'],
    ['white on white goes towards black', '#ffffff', '#ffffff', 4.5, '#6f6f6f'],
    ['three digits expand', '#000', '#fff', 4.5, '#000000'],
    ['long hex uses its first six digits', '#ffd400ff', '#000000ee', 7, '#ffd400'],
  ])('%s', (_name, colour, background, minimum, expected) => {
    expect(readableAccent(colour, background, minimum)).toBe(expected);
  });

  it('reaches the minimum contrast whenever 30 steps allow', () => {
    for (const [colour, bg] of [
      ['#8c7033', '#242736'],
      ['#d65a6f', '#f8eed6'],
      ['#598ce6', '#fffaf0'],
      ['#2eb3a3', '#e6dec8'],
    ]) {
      expect(ratio(readableAccent(colour, bg), bg)).toBeGreaterThanOrEqual(4.5);
    }
  });

  it('stops after 30 steps on a mid-grey background it cannot beat', () => {
    const result = readableAccent('#777777', '#777777', 21);
    expect(result).toMatch(/^#[0-9a-f]{6}$/);
    expect(ratio(result, '#777777')).toBeLessThan(21);
  });

  it('returns what is not a colour as it came', () => {
    expect(readableAccent('var(--p-gold)', '#000000')).toBe('var(--p-gold)');
  });

  it('adapts a card accent per palette kind', () => {
    const pair = { accent: '#d9b04d', glow: '#332200' };
    expect(adaptAccentPair(pair, PALETTES.dark)).toBe(pair);
    const flat = adaptAccentPair({ accent: '#444444', glow: '#332200' }, PALETTES.contrast);
    expect(flat.glow).toBe('#000000');
    expect(ratio(flat.accent, '#000000')).toBeGreaterThanOrEqual(7);
    const lit = adaptAccentPair(pair, PALETTES.light);
    expect(lit.glow).not.toBe(pair.glow);
    expect(ratio(lit.accent, lit.glow)).toBeGreaterThanOrEqual(4.5);
    expect(readableOnPanel('#d9b04d', PALETTES.dark)).toBe('#d9b04d');
    expect(ratio(readableOnPanel('#d9b04d', PALETTES.light), PALETTES.light.panel)).toBeGreaterThanOrEqual(4.5);
  });
});

describe('seasonAppearance', () => {
  it.each([
    ['Deep Winter', 'winter'],
    ['First Frost', 'winter'],
    ['Hrívë', 'winter'],
    ['Ringarë', 'winter'],
    ['Narvinyë', 'winter'],
    ['Early Spring', 'spring'],
    ['Bloomtide', 'spring'],
    ['Tuilë', 'spring'],
    ['Coirë', 'spring'],
    ['High Sun', 'summer'],
    ['Lairë', 'summer'],
    ['Midsummer', 'summer'],
    ['Yávië', 'autumn'],
    ['Quellë', 'autumn'],
    ['Harvest Moon', 'autumn'],
    ['Leaf-fall', 'autumn'],
    ['Embers of the year', 'autumn'],
    ['AUTUMN', 'autumn'],
    ['Mettarë', null],
    ['', null],
  ])('%s → %s', (season, expected) => {
    expect(seasonAppearance(season)).toBe(expected);
  });

  it('tests winter before autumn ("fall" and "frost" together)', () => {
    expect(seasonAppearance('Frostfall')).toBe('winter');
  });
});

describe('effectiveAppearance', () => {
  it.each([
    [{ uiStyle: undefined, appearance: 'khazad', prefersDark: true }, 'khazad'],
    [{ uiStyle: 'modern', appearance: 'light', prefersDark: true }, 'light'],
    [{ uiStyle: 'legacy', appearance: 'light', prefersDark: true }, 'dark'],
    [{ uiStyle: 'terminal', appearance: 'redbook', prefersDark: true }, 'dark'],
    [{ uiStyle: 'modern', appearance: 'system', prefersDark: false }, 'light'],
    [{ uiStyle: 'modern', appearance: 'system', prefersDark: true }, 'dark'],
    [{ uiStyle: 'modern', appearance: 'system', prefersDark: null }, 'dark'],
    [{ uiStyle: 'modern', appearance: 'seasons', prefersDark: true, season: 'Tuilë' }, 'spring'],
    [{ uiStyle: 'modern', appearance: 'seasons', prefersDark: true, season: 'Mettarë' }, 'dark'],
    [{ uiStyle: 'modern', appearance: 'seasons', prefersDark: true }, 'dark'],
    [{ uiStyle: 'modern', appearance: 'winter', prefersDark: true }, 'dark'],
    [{ uiStyle: 'modern', appearance: 'purple', prefersDark: true }, 'dark'],
  ])('%o → %s', (inputs, expected) => {
    expect(effectiveAppearance(inputs)).toBe(expected);
  });
});

describe('palettes', () => {
  it('names variables with hyphens before capitals', () => {
    expect(paletteVariableName('goldLightRgb')).toBe('--p-gold-light-rgb');
    expect(paletteVariableName('night')).toBe('--p-night');
  });

  it('gives every palette the same entries', () => {
    const names = Object.keys(PALETTES.dark).sort();
    for (const palette of Object.values(PALETTES)) expect(Object.keys(palette).sort()).toEqual(names);
  });

  it('derives a twin from an overridden colour unless the override names the twin', () => {
    expect(PALETTES.rivendell.goldRgb).toBe('201 212 234');
    expect(PALETTES.khazad.nightRgb).toBe('18 18 18');
    expect(PALETTES.redbook.parchRgb).toBe('59 38 20');
    // hiRgb is not a twin: redbook names it, contrast keeps the dark base's.
    expect(PALETTES.redbook.hiRgb).toBe('80 50 20');
    expect(PALETTES.contrast.hiRgb).toBe('255 255 255');
  });

  it('publishes every entry but the flags and marks light palettes', () => {
    const root = document.createElement('div');
    applyPalette('light', root);
    expect(root.style.getPropertyValue('--p-gold-light-rgb')).toBe('122 87 11');
    expect(root.getAttribute('data-appearance')).toBe('light');
    expect(root.style.getPropertyValue('color-scheme')).toBe('light');
    expect(root.style.getPropertyValue('--p-light')).toBe('');
    expect(paletteVariables(PALETTES.dark)).toHaveLength(Object.keys(PALETTES.dark).length - 2);
    applyPalette('khazad', root);
    expect(root.getAttribute('data-appearance')).toBe('khazad');
    expect(root.style.getPropertyValue('color-scheme')).toBe('');
    expect(root.style.getPropertyValue('--p-night')).toBe('#121212');
  });
});
