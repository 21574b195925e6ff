// A seeded story stream as a fighting character sees it: plain story lines with a card sequence
// every twenty lines or so (fights of three to eleven blows with their end line and chips,
// victories with a level bar and a share offer, finds, now and then a boss, a doom, a crown, a
// hoard or a unicorn), then a tail of 500 one-line cards so that the pane ends as a 500-card
// story, and one last plain line whose arrival marks the end of the burst. Each one-line card is
// followed by its plain telling, as the realm sends it; a client that draws the card hides it.
import { S, packet } from '../../realm-sim/src/protocol.ts';
import { mulberry32 } from '../../realm-sim/src/stream.ts';

const WORDS = ['the', 'road', 'goes', 'ever', 'on', 'Éowyn', 'Númenor', 'Rhûn', 'Lórien', 'dwarf', 'ring', 'gold', 'orc', 'moor', 'wind', 'grey'];
const MONSTERS = ['a Barrow-wight', 'a cave troll', 'an orc of Moria', 'a warg', 'a giant spider', 'a hill troll', 'a Black Uruk'];
const BLOWS = [
  (m: string) => `You hit ${m} for ${9 + (m.length % 7)} damage.`,
  (m: string) => `${m[0].toUpperCase()}${m.slice(1)} hits you for ${3 + (m.length % 5)} damage.`,
  (m: string) => `You cast a spell of fire at ${m}.`,
  (m: string) => `${m[0].toUpperCase()}${m.slice(1)} misses you.`,
  () => 'You use your skill: a shield bash!',
  (m: string) => `${m[0].toUpperCase()}${m.slice(1)} is poisoned.`,
  (m: string) => `You miss ${m}.`,
];
const FINDS: [string, string, string][] = [
  ['gem', 'You find a gem', 'gA gem~i+1 gem'],
  ['coins', 'A purse in the grass', 'g+1,250 gold'],
  ['herb', 'Athelas by the path', 'gHealed~g+12 energy'],
  ['scroll', 'A scroll of the Elder Days', 'i+1 lore'],
  ['amulet', 'An amulet on a dead orc', 'gAn amulet~b-2 quickness'],
];
const NOTABLE: [string, string, string, string][] = [
  ['boss', 'boss', 'The Witch-king of Angmar', 'bDread~i+5,000 xp'],
  ['find', 'doom', 'The fires of Mount Doom', 'gThe Ring is unmade~g+10,000 xp'],
  ['find', 'crown', 'A crown in the mud', 'gA crown~g+2,500 gold'],
  ['find', 'hoard', "A dragon's hoard", 'g+12,000 gold~iHeavy pockets'],
  ['find', 'unicorn', 'A unicorn', 'gBlessed~g+3 quickness'],
];

export const TAIL_CARDS = 500;

export interface CardStory {
  /** The whole stream, story-line packets only. */
  data: Buffer;
  /** The text of the last story line. */
  lastLine: string;
  /** Card sequences in the stream, the tail's included. */
  cards: number;
}

/** The story lines of one card sequence, chosen by `rnd`. */
export function cardSequence(rnd: () => number, n: number): string[] {
  const pick = <T>(xs: readonly T[]) => xs[Math.floor(rnd() * xs.length)];
  const roll = rnd();
  const monster = pick(MONSTERS);
  if (roll < 0.4) {
    const count = 3 + Math.floor(rnd() * 9);
    const blows = Array.from({ length: count }, () => pick(BLOWS)(monster));
    return [`TALVANE_CARD|fight|monster|The fight with ${monster}`, ...blows, `TALVANE_CARD_END|gHit ${count} times~bLost ${count} energy`];
  }
  if (roll < 0.6) {
    const level = 2 + (n % 40);
    return [
      'TALVANE_CARD|victory|victory|' + `${monster[0].toUpperCase()}${monster.slice(1)} is slain!`,
      'It falls and moves no more.',
      `TALVANE_CARD_END|gLevel ${level}!~g+1,250 xp~g+25 gold|${level}~${n % 100}|share`,
    ];
  }
  if (roll < 0.95) {
    const [emblem, title, chips] = pick(FINDS);
    return [`TALVANE_CARD_ONE|find|${emblem}|${title}|On the road|${chips}|`, `${title}.`];
  }
  const [kind, emblem, title, chips] = pick(NOTABLE);
  return [`TALVANE_CARD_ONE|${kind}|${emblem}|${title}|A moment to remember|${chips}|`, `${title}.`];
}

/** A plain story line, numbered so that no two are alike. */
export function plainLine(rnd: () => number, n: number): string {
  const count = 1 + Math.floor(rnd() * 14);
  return `${n} ${Array.from({ length: count }, () => WORDS[Math.floor(rnd() * WORDS.length)]).join(' ')}`;
}

/** About `bytes` bytes of story with a card sequence every twenty lines or so, then the 500-card tail. */
export function cardStory(seed: number, bytes: number): CardStory {
  const rnd = mulberry32(seed);
  const parts: string[] = [];
  let total = 0;
  let n = 0;
  let cards = 0;
  const say = (text: string) => {
    const p = packet(S.WRITE_LINE, text);
    parts.push(p);
    total += Buffer.byteLength(p);
  };
  while (total < bytes) {
    n++;
    say(plainLine(rnd, n));
    if (rnd() < 1 / 20) {
      cards++;
      for (const line of cardSequence(rnd, n)) say(line);
    }
  }
  for (let i = 0; i < TAIL_CARDS; i++) {
    const [emblem, title, chips] = FINDS[i % FINDS.length];
    say(`TALVANE_CARD_ONE|find|${emblem}|${title} (${i + 1})|On the road|${chips}|`);
    say(`${title}.`);
    cards++;
  }
  const lastLine = `${n + 1} the burst is over`;
  say(lastLine);
  return { data: Buffer.from(parts.join(''), 'utf8'), lastLine, cards };
}
