// The readers the screens draw cards with.
import { describe, expect, it } from 'vitest';
import { cardEntry, readCardEntry, type StoryCard } from './card-record.ts';
import { chooseEmblem, classifyLine, isNotable } from './classify.ts';
import { cardMonster, cardPerson, pictureKeys } from './people.ts';
import { flattenStory, titleAndBody } from './presentation.ts';

const card = (over: Partial<StoryCard>): StoryCard => ({
  id: 1,
  kind: 'find',
  emblem: '',
  title: '',
  sub: '',
  lines: [],
  chips: [],
  extra: '',
  done: true,
  ...over,
});

describe('reading a card entry back', () => {
  it('reads what was written, id first', () => {
    const c = card({ id: 12, title: 'T', share: true });
    expect(cardEntry(c).startsWith('\u0001CARD{"id":12,')).toBe(true);
    expect(readCardEntry(cardEntry(c))).toEqual(c);
  });

  it.each(['plain', '\u0001CARD{"id":1', '\u0001CARD[1]', '\u0001CARD{"id":"1","kind":"x"}', '\u0001CARDnull', cardEntry(card({})).replace('"lines":[]', '"lines":[1]')])(
    'gives nothing for %j',
    (entry) => {
      expect(readCardEntry(entry)).toBeNull();
    },
  );
});

describe('line classes', () => {
  it.each([
    ['You hit the wight for 12 points of damage.', 'hit'],
    ['The wight hits you for 4.', 'hurt'],
    ['You missed.', 'miss'],
    ['The spider bit and poisoned you!', 'hurt'],
    ['You cast Magic Bolt.', 'spell'],
    ['You throw a stone.', 'skill'],
    ['You feel ill.', 'status'],
    ['The wight takes 7 holy damage.', 'hit'],
    ['Nothing happens.', 'plain'],
  ])('%j is %s', (line, cls) => {
    expect(classifyLine(line)).toBe(cls);
  });
});

describe('emblems', () => {
  it.each([
    ['', 'You found a Silmaril!', '', 'silmaril'],
    ['find', 'A find', 'A Silmaril glows.', 'silmaril'],
    ['gem', 'A Silmaril', '', 'gem'],
    ['tax', 'The Grinch stole', '', 'grinch'],
    ['tax', 'Taxes', 'The police came', 'badge'],
    ['tax', 'Taxes', '', 'tax'],
    ['', 'You found and equipped a (fine) blade (+3 strength)', '', 'sword'],
    ['', 'You found and equipped boots (+2 speed)', '', 'boots'],
    ['', 'You found 2 crowns', '', 'crown'],
    ['', 'A ring', '', 'ring'],
    ['', 'A ringing bell', '', 'chest'],
    ['', 'Some gold', '', 'coins'],
  ])('%j %j %j gives %s', (emblem, title, first, chosen) => {
    expect(chooseEmblem(emblem, title, first)).toBe(chosen);
  });

  it.each([
    [card({ kind: 'fight', emblem: 'boss' }), false],
    [card({ emblem: 'hoard' }), true],
    [card({ title: 'The One Ring' }), true],
    [card({ kind: 'victory', emblem: 'victory', chips: [{ tone: 'good', text: 'Level 1,000!' }] }), true],
    [card({ kind: 'victory', emblem: 'victory', chips: [{ tone: 'good', text: 'Level 999!' }] }), false],
  ])('notable %#', (c, notable) => {
    expect(isNotable(c)).toBe(notable);
  });
});

describe('who is on a card', () => {
  it.each([
    [card({ kind: 'fight', title: 'The fight with a Barrow-wight' }), 'a Barrow-wight'],
    [card({ kind: 'flight', title: 'You escaped the Balrog' }), 'the Balrog'],
    [card({ kind: 'victory', emblem: 'boss', title: 'Smaug is slain!' }), 'Smaug'],
    [card({ kind: 'victory', emblem: 'victory', title: 'Smaug is slain!' }), null],
    [card({ kind: 'boss', title: 'Glaurung' }), 'Glaurung'],
  ])('monster %#', (c, monster) => {
    expect(cardMonster(c)).toBe(monster);
  });

  it.each([
    [card({ emblem: 'smithy' }), 'Smithy'],
    [card({ title: 'A meeting', lines: ['', 'Wayland Smith offers his skill.'] }), 'Wayland Smith'],
    [card({ title: 'A meeting', lines: ['You have encountered a Druid.'] }), 'Druid'],
    [card({ title: 'Nobody' }), null],
  ])('person %#', (c, person) => {
    expect(cardPerson(c)).toBe(person);
  });

  it.each([
    ['Eärendil’s Star', ['earendils-star']],
    ['  A Red Dragon ', ['a-red-dragon', 'red-dragon']],
    ['a great great wyrm', ['a-great-great-wyrm', 'great-dragon']],
    ['The young Fire-drake', ['the-young-fire-drake', 'fire-drake']],
    ['Cold-drakes', ['cold-drakes']],
    ['Fire-drake', ['fire-drake']],
    ['!!!', []],
  ])('%j has the picture keys %j', (name, keys) => {
    expect(pictureKeys(name)).toEqual(keys);
  });
});

describe('title and body', () => {
  it.each([
    [card({ title: 'T', lines: ['', 'a', ' '] }), { title: 'T', body: ['a'] }],
    [card({ lines: ['  You win! "Well done," he says.', 'More.'] }), { title: 'You win!', body: ['"Well done," he says.', 'More.'] }],
    [card({ lines: ['Mr. Baggins waits.'] }), { title: 'Mr.', body: ['Baggins waits.'] }],
    [card({ lines: ['It is 3.5 leagues', 'Next.'] }), { title: 'It is 3.5 leagues', body: ['Next.'] }],
    [card({ lines: [] }), { title: '', body: [] }],
  ])('%#', (c, expected) => {
    expect(titleAndBody(c)).toEqual(expected);
  });
});

describe('flattening the story', () => {
  it('turns cards into their lines and keeps every other entry', () => {
    const story = [
      'Before.',
      cardEntry(card({ title: 'Victory', sub: 'A wight', lines: ['You won.'], chips: [{ tone: 'good', text: 'Level 2!' }, { tone: 'info', text: '+5 gold' }] })),
      cardEntry(card({ id: 2, kind: 'death', title: 'Dead', extra: 'Killed~Rest' })),
      cardEntry(card({ id: 3, title: 'Gem', extra: 'It glitters.' })),
      '\u0001CARD{broken',
    ];
    expect(flattenStory(story)).toEqual(['Before.', 'Victory', 'A wight', 'You won.', 'Level 2!, +5 gold', 'Dead', 'Gem', 'It glitters.', '\u0001CARD{broken']);
  });
});
