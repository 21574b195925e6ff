// The realm's company: the bots a player meets, their examine sheets in the realm's field form,
// titles by character name, the staff's announcements, and a seeded burst of chat for load tests.
import { placeName } from './sheets.ts';
import type { Character } from './world.ts';

export interface Bot {
  name: string;
  description: string;
  client: string;
  /** The sheet's title line: name, epithet and maybe a numeral, or a staff rank before the name. */
  title: string;
  house?: string;
  away?: string;
  staff?: boolean;
}

// Between them the bots carry every class letter, the title letters and every client kind.
export const BOTS: readonly Bot[] = [
  { name: 'Gimrek', description: 'DNK Gimrek of the Iron Hills-1', client: 'web', title: 'Gimrek the Bold IV', house: 'Durin' },
  { name: 'Saruin', description: 'MWI Saruin the Grey-3', client: 'mac', title: 'Wizard Saruin the Grey', staff: true },
  { name: 'Borlach', description: 'FHP Borlach of Bree-1', client: 'ios', title: 'Borlach the Stout', away: 'Gone fishing on the Brandywine' },
  { name: 'Nimble', description: 'GTLQ Nimble-2', client: 'desktop', title: 'Nimble the Tinker' },
  { name: 'Pippa', description: 'HMRB Pippa-4', client: 'electron', title: 'Pippa the Quick II' },
  { name: 'Oddment', description: 'XUGA Oddment-1', client: 'web', title: 'Oddment the Strange' },
  { name: 'Fangorn', description: 'NO Fangorn-5', client: 'java', title: 'Fangorn the Old' },
  { name: 'Melian', description: 'IE Melian-7', client: 'web', title: 'Melian the Maia' },
];

/** A name the realm lists twice: the second entry is the newer one (another channel). */
export const LISTED_AGAIN: readonly [string, string] = ['Borlach', 'FHPA Borlach of Bree-2'];

/** The reaction the realm's greeter gives; one of the client's table. */
export const GREETING_REACTION = 'up';

const CLIENT_LABELS: Record<string, string> = {
  web: 'Web Client',
  ios: 'iPhone / iPad app',
  mac: 'Mac app',
  desktop: 'Desktop app',
  java: 'Java client',
  electron: 'Electron desktop app',
};

function fields(level: number, gender: 'Male' | 'Female', extra: { house?: string; away?: string; account: string; channel: number; client: string; place: string; gold: number }): string[] {
  const floor = 1800 * level * level;
  const lines = [
    `Location: ${extra.place}`,
    `Account: ${extra.account}`,
    'Network: <unavailable>',
    `Channel: ${extra.channel}`,
    `Plays On: ${CLIENT_LABELS[extra.client] ?? extra.client}`,
  ];
  if (extra.away) lines.push(`Away: ${extra.away}`);
  if (extra.house) lines.push(`House: ${extra.house}`);
  lines.push(
    `Level: ${level}`,
    `Experience: ${floor + 4000}`,
    `Next Level At: ${1800 * (level + 1) * (level + 1)}`,
    `Energy: ${900 + level * 50} (${800 + level * 50} + 100)`,
    `Strength: ${120 + level} (${100 + level} + 20)`,
    `Quickness: ${80 + level}`,
    'Brains: 42',
    'Magic Level: 3',
    'Mana: 55',
    // The realm writes these two fields on one line without a break.
    `Gender:${gender}Poison:  0.25`,
    'Sin: 0.0500',
    'Lives: 2',
    `Gold: ${extra.gold}`,
    'Gems: 12',
    'Holy Water: 1',
    'Amulets: 2',
    'Charms: 1',
    'Tokens: 3',
    'Staves / Crowns: 0',
    'Virgin: No',
    'Blessing: Yes',
    'Palantir: No',
    'Ring: yes',
    'Staff of the Fallen Sage: No',
    'Cloaked: No',
    'Blind: No',
    'Age: 123456',
    'Degenerated: 0',
    'Played For: 3 days, 4 hours',
    'Created On: 2019-03-14',
    `Loaded On: ${new Date().toUTCString()}`,
    'Favourite Pie: mushroom',
    'Buffs:',
    'Blessed by Varda',
    'Fleet of foot',
    '',
    'Once slain by a Barrow-wight, and got better.',
  );
  return lines;
}

/** The examine sheet of a bot, or undefined for a name that is not one. */
export function botSheet(name: string): string[] | undefined {
  const bot = BOTS.find((b) => b.name.toLowerCase() === name.trim().toLowerCase());
  if (!bot) return undefined;
  const channel = Number(/-(\d+)$/.exec(bot.description)?.[1] ?? 1);
  return [
    bot.title,
    ...fields(14, bot.name === 'Melian' || bot.name === 'Pippa' ? 'Female' : 'Male', {
      house: bot.house,
      away: bot.away,
      account: bot.staff ? 'STAFF' : bot.name.toLowerCase(),
      channel,
      client: bot.client,
      place: placeName(0, 0),
      gold: 1234,
    }),
  ];
}

/** A player's own sheet, as others see it when they examine them. */
export function characterSheet(c: Character): string[] {
  return [
    c.title ? `${c.name} the ${c.title}` : c.name,
    ...fields(Math.max(1, c.level), 'Female', { account: c.account, channel: c.channel, client: 'desktop', place: placeName(c.x, c.y), gold: c.gold }),
  ];
}

/** What a player sees in chat on arrival: an emote, a voice from IRC and a notice. */
export function arrivalChat(channel: number): string[] {
  return [
    `(${channel}) - *Gimrek strokes his beard and nods.`,
    '(7) - [Northfire] Osric: ahoy from the IRC side!',
    'The bells of Bree ring the hour.',
  ];
}

/** "/announce": one line of each announcement kind. */
export function announcements(by: string): string[] {
  return [
    `[Staff] ${by}: The realm restarts at midnight.`,
    `[Valar] Manwe: The winds favour the brave.`,
    `[Deed] ${by} earned the deed Wight-bane.`,
    `[Grail] ${by} lifts the Grail in the Hall of Fire!`,
    `[Project] Saruin: New maps are being drawn.`,
    `[Proclaim] Saruin: **Double experience** this evening.`,
    `[King] The king rides out to the Greenway.`,
    `[Steward] The steward opens the granaries.`,
    `[Council] The Council of the Wise meets at dawn.`,
  ];
}

// A small, fast generator with a seed, so two runs of a burst are the same lines.
function mulberry32(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const WORDS = ['well', 'met', 'the', 'road', 'east', 'is', 'dark', 'tonight', 'have', 'you', 'seen', 'a', 'troll', 'near', 'Bree', 'gold', 'for', 'sale', 'who', 'rides', 'with', 'me'];
const SHAPES = [
  (w: string) => w,
  (w: string) => `**${w}**`,
  (w: string) => `_${w}_`,
  (w: string) => `${w} https://talvane.example/map?x=${w.length}`,
  (w: string) => `@Gimrek ${w}`,
];

/** `lines` chat lines as the realm would send them, the same for the same seed. */
export function chatBurst(lines: number, seed: number): string[] {
  const random = mulberry32(seed);
  const pick = <T,>(list: readonly T[]) => list[Math.floor(random() * list.length)];
  const out: string[] = [];
  for (let i = 0; i < lines; i++) {
    const speaker = pick(BOTS);
    const words = Array.from({ length: 3 + Math.floor(random() * 12) }, () => pick(WORDS)).join(' ');
    const channel = Number(/-(\d+)$/.exec(speaker.description)?.[1] ?? 1);
    out.push(`(${channel}) - ${speaker.name}: ${pick(SHAPES)(words)}`);
  }
  return out;
}
