// The character as the text screens print it: whole numbers without grouping, relics as letters.
// Pure functions, so the terminal and the 80-column screen print the same values the same way.
import type { CharacterState } from '../../state/index.ts';
import { isCarried, isKnown, toNumber } from '../character/numbers.ts';

/** A field as a status number: not a finite number reads 0, and the rest is rounded down. */
export function statusNumber(value: unknown): string {
  const n = Math.floor(toNumber(value));
  return String(Object.is(n, -0) ? 0 : n);
}

/** The seven relics in the order their letters stand. */
export const RELIC_LETTERS: ReadonlyArray<readonly [field: string, letter: string]> = [
  ['cloak', 'C'],
  ['blessing', 'B'],
  ['crown', 'K'],
  ['palantir', 'P'],
  ['ring', 'R'],
  ['virgin', 'V'],
  ['staff', 'S'],
];

export const RELICS_TITLE = 'Cloak, Blessing, Crown (K), Palantir, Ring, Virgin, Staff';

/** A letter per carried relic, "-" for a missing one: all seven read CBKPRVS. */
export function relicLetters(character: CharacterState): string {
  return RELIC_LETTERS.map(([field, letter]) => (isCarried(character[field], true) ? letter : '-')).join('');
}

export interface StatusItem {
  label: string;
  value: string;
  /** A hover text for the item, where its value needs explaining. */
  title?: string;
}

const pair = (c: CharacterState, value: string, maximum: string) => `${statusNumber(c[value])}/${statusNumber(c[maximum])}`;
const one = (c: CharacterState, label: string, field: string): StatusItem => ({ label, value: statusNumber(c[field]) });

/** Whether a force field is up: its strength is above 0. */
export function forceFieldUp(c: CharacterState): boolean {
  return toNumber(c.forceField) > 0;
}

export function characterName(c: CharacterState): string {
  return typeof c.name === 'string' && c.name.trim() !== '' ? c.name : 'Adventurer';
}

/** The level as a status number, or null while the realm has not sent one. */
export function knownLevel(c: CharacterState): string | null {
  return isKnown(c.level) ? statusNumber(c.level) : null;
}

/** "{location} ({x}, {y})", or null while no place is known. */
export function placeText(c: CharacterState): string | null {
  if (!isKnown(c.location)) return null;
  return `${String(c.location).trim()} (${statusNumber(c.x)}, ${statusNumber(c.y)})`;
}

export function energyText(c: CharacterState): string {
  return `${pair(c, 'energy', 'maxEnergy')}${forceFieldUp(c) ? `(+${statusNumber(c.forceField)})` : ''}`;
}

/** The terminal's status lines 2 to 4, each a list of items (a label straight before its value). */
export function terminalStatusLines(c: CharacterState): StatusItem[][] {
  const fourth: StatusItem[] = [one(c, 'Experience:', 'exp'), { label: 'Relics:', value: ` ${relicLetters(c)}`, title: RELICS_TITLE }];
  const place = placeText(c);
  if (place !== null) fourth.push({ label: '', value: place });
  return [
    [
      { label: 'Energy:', value: energyText(c) },
      { label: 'Strength:', value: pair(c, 'strength', 'maxStrength') },
      { label: 'Speed:', value: pair(c, 'quickness', 'maxQuickness') },
      { label: 'Mana:', value: pair(c, 'mana', 'maxMana') },
    ],
    [
      one(c, 'Gold:', 'gold'),
      one(c, 'Gems:', 'gems'),
      one(c, 'Shield:', 'shield'),
      one(c, 'Sword:', 'sword'),
      one(c, 'Quicksilver:', 'quicksilver'),
      one(c, 'Amulets:', 'amulets'),
      one(c, 'Charms:', 'charms'),
    ],
    fourth,
  ];
}

/** A status line as text: its items separated by two blanks. */
export const statusLineText = (items: readonly StatusItem[]) => items.map((i) => i.label + i.value).join('  ');

/** The unread ravens' tooltip: "{n} unread raven{s} (r)". */
export const unreadTitle = (n: number) => `${n} unread raven${n === 1 ? '' : 's'} (r)`;
