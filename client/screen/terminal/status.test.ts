import { describe, expect, it } from 'vitest';
import type { CharacterState } from '../../state/index.ts';
import { characterName, energyText, knownLevel, placeText, relicLetters, statusLineText, statusNumber, terminalStatusLines, unreadTitle } from './status.ts';

describe('status numbers', () => {
  it.each([
    ['12', '12'],
    [12.9, '12'],
    ['12.9', '12'],
    ['-3.5', '-4'],
    ['-0.2', '-1'],
    ['1234567', '1234567'],
    ['abc', '0'],
    ['', '0'],
    [undefined, '0'],
    [Infinity, '0'],
    [NaN, '0'],
    [-0, '0'],
  ] as const)('%j reads %s', (value, text) => {
    expect(statusNumber(value)).toBe(text);
  });
});

describe('relic letters', () => {
  const none: CharacterState = {};
  it.each([
    ['none carried', none, '-------'],
    ['all as "Yes"', { cloak: 'Yes', blessing: 'Yes', crown: 'Yes', palantir: 'Yes', ring: 'Yes', virgin: 'Yes', staff: 'Yes' }, 'CBKPRVS'],
    ['"1", 1 and true all count', { cloak: '1', crown: 1, staff: true }, 'C-K---S'],
    ['"No", "0", 0, false and "yes" do not', { cloak: 'No', blessing: '0', crown: 0, palantir: false, ring: 'yes' }, '-------'],
  ] as const)('%s', (_name, character, letters) => {
    expect(relicLetters(character as CharacterState)).toBe(letters);
  });
});

describe('the terminal status lines', () => {
  const full: CharacterState = {
    name: 'Mirel',
    level: '12',
    energy: '120',
    maxEnergy: '150',
    forceField: 5,
    strength: '30',
    maxStrength: '31',
    quickness: '20.7',
    maxQuickness: '25',
    mana: 'lots',
    maxMana: '40',
    gold: '1500',
    gems: '3',
    shield: '2',
    sword: '4',
    quicksilver: '1',
    amulets: '0',
    charms: '6',
    exp: '98765',
    cloak: 'Yes',
    ring: 1,
    location: 'The Shire',
    x: '12',
    y: '-7',
  };

  it('prints every field with its label straight before the value, items two blanks apart', () => {
    expect(terminalStatusLines(full).map(statusLineText)).toEqual([
      'Energy:120/150(+5)  Strength:30/31  Speed:20/25  Mana:0/40',
      'Gold:1500  Gems:3  Shield:2  Sword:4  Quicksilver:1  Amulets:0  Charms:6',
      'Experience:98765  Relics: C---R--  The Shire (12, -7)',
    ]);
  });

  it.each([
    ['no force field', { energy: '10', maxEnergy: '20' }, '10/20'],
    ['a spent force field', { energy: '10', maxEnergy: '20', forceField: 0 }, '10/20'],
    ['a force field that is not a number', { energy: '10', maxEnergy: '20', forceField: 'up' }, '10/20'],
    ['a force field of 7.8', { energy: '10', maxEnergy: '20', forceField: 7.8 }, '10/20(+7)'],
  ] as const)('energy with %s', (_name, c, text) => {
    expect(energyText(c as CharacterState)).toBe(text);
  });

  it('leaves out the place and the level until the realm sends them, and names an unnamed character', () => {
    const c: CharacterState = { level: ' ', x: '3' };
    expect(placeText(c)).toBeNull();
    expect(knownLevel(c)).toBeNull();
    expect(characterName(c)).toBe('Adventurer');
    expect(statusLineText(terminalStatusLines(c)[2])).toBe('Experience:0  Relics: -------');
    expect(knownLevel({ level: 'x' })).toBe('0');
  });

  it.each([
    [1, '1 unread raven (r)'],
    [3, '3 unread ravens (r)'],
  ])('the unread tooltip for %i', (n, text) => {
    expect(unreadTitle(n)).toBe(text);
  });
});
