// Who is on a card, for its portrait: the monster fought, or the person met, and the picture
// keys a name may have.
import { cardEmblem } from './classify.ts';
import type { StoryCard } from './card-record.ts';

function withoutPrefix(text: string, prefix: string): string {
  return text.startsWith(prefix) ? text.slice(prefix.length) : text;
}

/** The monster on a card, or null. */
export function cardMonster(card: Pick<StoryCard, 'kind' | 'emblem' | 'title'>): string | null {
  switch (card.kind) {
    case 'monster':
    case 'boss':
      return card.title;
    case 'fight':
      return withoutPrefix(card.title, 'The fight with ');
    case 'flight':
      return withoutPrefix(card.title, 'You escaped ');
    case 'victory':
      if (card.emblem !== 'boss') return null;
      return card.title.endsWith(' is slain!') ? card.title.slice(0, -' is slain!'.length) : card.title;
    default:
      return null;
  }
}

const PEOPLE_BY_EMBLEM: Readonly<Record<string, string>> = {
  guru: 'Guru',
  medic: 'Medic',
  smithy: 'Smithy',
  post: 'Trading Post',
};

const PEOPLE_BY_TEXT: readonly (readonly [RegExp, string])[] = [
  [/You have encountered Merlyn/i, 'Merlyn'],
  [/You have encountered a druid/i, 'Druid'],
  [/virgin lost and alone|The virgin thanks you/i, 'Maiden'],
  [/Wayland Smith offers/i, 'Wayland Smith'],
  [/Elrond's messenger|A messenger of Elrond/i, 'Elrond'],
];

/** The person met on a card, or null. */
export function cardPerson(card: Pick<StoryCard, 'emblem' | 'title' | 'lines'>): string | null {
  const emblem = cardEmblem(card);
  if (Object.prototype.hasOwnProperty.call(PEOPLE_BY_EMBLEM, emblem)) return PEOPLE_BY_EMBLEM[emblem];
  const text = [card.title, ...card.lines].join('\n');
  for (const [pattern, name] of PEOPLE_BY_TEXT) if (pattern.test(text)) return name;
  return null;
}

/** The monster on a card or, failing that, the person met. */
export function whoIsOnCard(card: Pick<StoryCard, 'kind' | 'emblem' | 'title' | 'lines'>): string | null {
  return cardMonster(card) ?? cardPerson(card);
}

/** A name as a picture key: base letters only, lower case, runs of anything else as one hyphen. */
export function pictureKey(name: string): string {
  return name
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase()
    .replace(/['\u2018\u2019`]/g, '')
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '');
}

const DRAGON =
  /^An? (Red|Black|Blue|Silver|Green|Shadow|White|Gold|Yellow|Great|Colorless) (Wyrmling|Drake|Dragon|Wyrm|Great Wyrm)$/i;
const FIRE_DRAKE = /\bFire-drake\b/i;
const COLD_DRAKE = /\bCold-drake\b/i;

/** The picture keys of a name, most particular first, without repeats. */
export function pictureKeys(name: string): string[] {
  const keys = [pictureKey(name)];
  const dragon = DRAGON.exec(name.trim());
  if (dragon) keys.push(`${dragon[1].toLowerCase()}-dragon`);
  else if (FIRE_DRAKE.test(name)) keys.push('fire-drake');
  else if (COLD_DRAKE.test(name)) keys.push('cold-drake');
  return [...new Set(keys)].filter((key) => key !== '');
}
