// The boxed status of the original screen: seven lines of exactly 80 columns, as the old
// terminal drew them. Everything here is text, so the box can be checked column by column.
import type { CharacterState } from '../../state/index.ts';

export const BOX_WIDTH = 80;
/** The columns between "| " and " |". */
export const CONTENT_WIDTH = BOX_WIDTH - 4;

/** A status number: the field as a number (anything not finite is 0), rounded down, no grouping. */
export function statusNumber(value: unknown): string {
  const n = typeof value === 'number' ? value : typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN;
  if (!Number.isFinite(n)) return '0';
  const whole = Math.floor(n);
  return String(Object.is(whole, -0) ? 0 : whole);
}

const isKnown = (value: unknown) => value !== undefined && value !== null && !(typeof value === 'string' && value.trim() === '');

// Kept here rather than shared with the graphical styles: their list has no staff.
const RELIC_LETTERS: ReadonlyArray<readonly [field: string, letter: string]> = [
  ['cloak', 'C'],
  ['blessing', 'B'],
  ['crown', 'K'],
  ['palantir', 'P'],
  ['ring', 'R'],
  ['virgin', 'V'],
  ['staff', 'S'],
];

const carried = (value: unknown) => value === 'Yes' || value === '1' || value === 1;

/** One letter per relic, "-" for a missing one: all seven carried read CBKPRVS. */
export function relicLetters(c: CharacterState): string {
  return RELIC_LETTERS.map(([field, letter]) => (carried(c[field]) ? letter : '-')).join('');
}

function fit(text: string, width: number): string {
  return text.length >= width ? text.slice(0, width) : text + ' '.repeat(width - text.length);
}

/**
 * A left part and a right part on one content line, the right one ending at the last column.
 * A left part too long for its room is cut one short, so a blank always stands between the two.
 */
export function fitPair(left: string, right: string | undefined, width = CONTENT_WIDTH): string {
  if (right === undefined || right === '') return fit(left, width);
  const room = width - right.length;
  if (room > 1) return (left.length >= room ? `${left.slice(0, room - 1)} ` : fit(left, room)) + right;
  return fit(`${left} ${right}`, width);
}

const ratio = (c: CharacterState, value: string, max: string) => `${statusNumber(c[value])}/${statusNumber(c[max])}`;

function energyItem(c: CharacterState): string {
  const field = Number(c.forceField);
  const shield = Number.isFinite(field) && field > 0 ? `(+${statusNumber(field)})` : '';
  return `Energy:${ratio(c, 'energy', 'maxEnergy')}${shield}`;
}

/** The five content lines, before fitting. */
export function statusContents(c: CharacterState): string[] {
  const name = typeof c.name === 'string' && c.name.trim() !== '' ? c.name : 'Adventurer';
  const level = isKnown(c.level) ? `Level: ${statusNumber(c.level)}` : undefined;
  const place = isKnown(c.location) ? `${String(c.location)} (${String(c.x ?? '')}, ${String(c.y ?? '')})` : undefined;
  const n = (field: string) => statusNumber(c[field]);
  return [
    fitPair(`Name: ${name}`, level),
    fit([energyItem(c), `Strength:${ratio(c, 'strength', 'maxStrength')}`, `Speed:${ratio(c, 'quickness', 'maxQuickness')}`].join('  '), CONTENT_WIDTH),
    fit([`Mana:${ratio(c, 'mana', 'maxMana')}`, `Gold:${n('gold')}`, `Gems:${n('gems')}`, `Shield:${n('shield')}`, `Sword:${n('sword')}`].join('  '), CONTENT_WIDTH),
    fit([`Quicksilver:${n('quicksilver')}`, `Amulets:${n('amulets')}`, `Charms:${n('charms')}`, `Relics:${relicLetters(c)}`].join('  '), CONTENT_WIDTH),
    fitPair(`Experience:${n('exp')}`, place),
  ];
}

/** The whole box, seven lines of 80 columns. */
export function statusBox(c: CharacterState): string[] {
  const rule = `+${'-'.repeat(BOX_WIDTH - 2)}+`;
  return [rule, ...statusContents(c).map((content) => `| ${content} |`), rule];
}
