import { describe, expect, it } from 'vitest';
import { examinedName, experienceProgress, isStaffSheet, parseSheet, statParts } from './sheet.ts';

describe('parseSheet', () => {
  const sheet = parseSheet([
    'Gimrek the Bold IV',
    'Level: 12   ',
    'Gender:MalePoison:  0.25',
    'Buffs:',
    '  Blessed by Varda ',
    'NONE',
    '',
    '__proto__: sneaky',
    'Favourite Pie: apple',
    'Strength: 150 (120 + 30)',
    'A line without a field',
    ':starts with a colon',
  ]);

  it.each([
    ['Level', '12'],
    ['Gender', 'Male'],
    ['Poison', '0.25'],
    ['__proto__', 'sneaky'],
    ['Strength', '150 (120 + 30)'],
  ])('field %s is %j', (name, value) => {
    expect(sheet.fields.get(name)).toBe(value);
  });

  it('keeps buffs, unknown fields and extra lines apart', () => {
    expect(sheet.buffs).toEqual(['Blessed by Varda']);
    expect(sheet.unknown).toEqual([
      ['__proto__', 'sneaky'],
      ['Favourite Pie', 'apple'],
    ]);
    expect(sheet.extra).toEqual(['A line without a field', ':starts with a colon']);
    expect(Object.getPrototypeOf(sheet.fields)).toBe(Map.prototype);
  });
});

describe('sheet values', () => {
  it.each([
    ['150 (120 + 30)', { total: 150, base: 120, bonus: 30 }],
    ['1,500 ( 1,200+300 )', { total: 1500, base: 1200, bonus: 300 }],
    ['77', { total: 77, base: 77, bonus: 0 }],
    [undefined, { total: 0, base: 0, bonus: 0 }],
  ])('statParts(%j)', (value, parts) => {
    expect(statParts(value)).toEqual(parts);
  });

  it.each([
    ['Gimrek the Bold IV', ['Gimrek'], 'Gimrek'],
    ['Sir Gimrek the Bold', ['Gimrek', 'Rek'], 'Gimrek'],
    ['Old Bob IV', [], 'Bob'],
    ['Elwing Starlit', ['Elwing Starlit'], 'Elwing Starlit'],
  ])('the name in %j among %j is %j', (title, players, name) => {
    expect(examinedName(title, players)).toBe(name);
  });

  it.each([
    [['Wizard Ann the Wise'], true],
    [['Developer Kit'], true],
    [['Ann', 'Account: <unavailable>'], true],
    [['Ann', 'Account: staff '], true],
    [['Wizardly Ann'], false],
    [['Ann', 'Account: ann'], false],
  ])('staff sheet %j: %s', (lines, staff) => {
    expect(isStaffSheet(parseSheet(lines))).toBe(staff);
  });

  it.each([
    [['T', 'Level: 2', 'Experience: 9000', 'Next Level At: 16200'], (9000 - 7200) / (16200 - 7200)],
    [['T', 'Level: 2', 'Experience: 100', 'Next Level At: 400'], 0.25],
    [['T', 'Level: 2', 'Experience: 100'], 0],
    [['T', 'Level: 1', 'Experience: 999', 'Next Level At: 100'], 1],
  ])('experience progress of %j', (lines, progress) => {
    expect(experienceProgress(parseSheet(lines))).toBeCloseTo(progress);
  });
});
