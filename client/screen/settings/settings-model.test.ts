import { describe, expect, it } from 'vitest';
import { clampTab, rememberedTab, saveNeedsReload, settingsTabs, withImmediate } from './settings-model.ts';

function storageWith(value: string | null, fails = false): Storage {
  return {
    getItem: () => {
      if (fails) throw new Error('denied');
      return value;
    },
  } as unknown as Storage;
}

describe('settings tabs', () => {
  it.each([
    ['modern', false, false, false, ['Look', 'Sound', 'Weather']],
    ['modern', true, false, false, ['Look', 'Sound', 'Weather', 'Staff']],
    ['legacy', false, false, false, ['Look', 'Sound', 'Weather', 'Account']],
    // Staff in the legacy style find the realm on the Account page.
    ['legacy', true, false, false, ['Look', 'Sound', 'Weather', 'Account']],
    ['java', true, false, true, ['Look', 'Sound', 'Weather', 'Device', 'Staff']],
    ['terminal', false, true, false, ['Look', 'Sound', 'Weather', 'Device']],
    ['original', false, true, true, ['Look', 'Sound', 'Weather', 'Device']],
  ] as const)('style %s, staff %s, kept keys %s, keep playing %s', (style, staff, keepsSignInKeys, keepPlayingOffered, tabs) => {
    expect(settingsTabs({ style, staff, keepsSignInKeys, keepPlayingOffered })).toEqual(tabs);
  });

  it.each([
    [null, 0],
    ['', 0],
    ['two', 0],
    ['2', 2],
    ['-3', -3],
  ])('remembered %j reads %i', (text, tab) => {
    expect(rememberedTab(storageWith(text))).toBe(tab);
  });

  it('a storage that refuses to read gives the first tab', () => {
    expect(rememberedTab(storageWith('2', true))).toBe(0);
    expect(rememberedTab(null)).toBe(0);
  });

  it.each([
    [0, 4, 0],
    [3, 4, 3],
    [4, 4, 3],
    [99, 3, 2],
    [-1, 4, 0],
    [-50, 5, 0],
    [Number.NaN, 4, 0],
  ])('tab %s of %i shown opens %i', (index, count, shown) => {
    expect(clampTab(index, count)).toBe(shown);
  });
});

describe('applying a change', () => {
  it('an immediate change applies only its field, not pending on-save edits', () => {
    const applied = { uiStyle: 'legacy', equipmentIcons: 'modern', realm: 'main' };
    expect(withImmediate(applied, 'weather', false)).toEqual({ uiStyle: 'legacy', equipmentIcons: 'modern', realm: 'main', weather: false });
  });

  it.each([
    [{ realm: 'main' }, { realm: 'test' }, true],
    [{}, { realm: 'test' }, true],
    [{ realm: 'test' }, { realm: 'main' }, true],
    [{ realm: 'main' }, { realm: 'main' }, false],
    [{ realm: 'test' }, { realm: 'test' }, false],
    [{ realm: 'test' }, {}, false],
  ])('saving %j over %j reloads: %s', (applied, copy, reload) => {
    expect(saveNeedsReload(applied, copy)).toBe(reload);
  });
});
