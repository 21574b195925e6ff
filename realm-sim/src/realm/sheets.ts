// The realm's larger sheets and its sentences about time, made from a character. Pure.
import type { Character } from './world.ts';

export const REGION: Record<string, string> = {
  '0,0': 'the Prancing Pony',
  '1,0': 'the Great East Road',
  '2,0': 'the Midgewater Marshes',
  '-1,0': 'the Bree-hill',
  '-2,0': 'the Old Forest',
  '0,1': 'the Chetwood',
  '0,2': 'the North Downs',
  '0,-1': 'the Greenway',
  '0,-2': 'the Barrow-downs',
  '1,1': 'Archet',
  '-1,-1': 'Staddle',
  '1,-1': 'Combe',
  '-1,1': 'the Hay Gate',
};

export const REGION_LIMIT = 3;

export function placeName(x: number, y: number): string {
  return REGION[`${x},${y}`] ?? 'the Wild';
}

/** Compass answers 8 to 16, from north-west row by row; north is y + 1. */
export const COMPASS: Record<number, { dx: number; dy: number; word: string }> = {
  8: { dx: -1, dy: 1, word: 'north-west' },
  9: { dx: 0, dy: 1, word: 'north' },
  10: { dx: 1, dy: 1, word: 'north-east' },
  11: { dx: -1, dy: 0, word: 'west' },
  12: { dx: 0, dy: 0, word: 'nowhere' },
  13: { dx: 1, dy: 0, word: 'east' },
  14: { dx: -1, dy: -1, word: 'south-west' },
  15: { dx: 0, dy: -1, word: 'south' },
  16: { dx: 1, dy: -1, word: 'south-east' },
};

/** Player information sheet: the title and the 42 fields, all display strings. */
export function playerInfo(c: Character): string[] {
  return [
    `Bashar General ${c.name}`,
    `(${c.x}, ${c.y}) ${placeName(c.x, c.y)}`, c.account, 'loopback', String(c.channel),
    String(c.level), c.exp.toLocaleString('en'), (c.level * 1000 + 1000).toLocaleString('en'),
    String(c.energy), String(c.maxEnergy), '2', String(c.strength), '40', '1', String(c.quickness), '20',
    '0', '31', '3', String(c.mana), 'female', '0', '0', '1', String(c.gold), String(c.gems), '0', '1',
    '0', '2', '0', 'Yes', 'No', 'No', 'No', 'No', 'No', 'No', '210', 'No', '3 hours', 'today',
    'a year ago',
  ];
}

export function connectionDetails(c: Character): string[] {
  return [
    c.name, c.name, 'Yes', c.account, 'loopback', '0', c.account, `${c.account}@example.invalid`,
    'loopback', '127.0.0.1', 'loopback', 'sim-0001', new Date().toUTCString(),
  ];
}

export function examineSheet(c: Character): string[] {
  return [
    `Bashar ${c.name}`,
    `Level ${c.level} ${c.title}`,
    `Energy ${c.energy}/${c.maxEnergy}, strength ${c.strength}, quickness ${c.quickness}`,
    `Carries ${c.gold} gold and ${c.gems} gems.`,
  ];
}

const HEROES = ['Gimrek', 'Elwing', 'Borlach', 'Tauriel', 'Haldan', 'Mirel', 'Thorin', 'Ioreth'];

/** 120 ranked heroes; past the end, the realm writes "No entry." as the list's last record. */
export function scoreboardPage(start: number, size = 50): string[] {
  const total = 120;
  const out: string[] = [];
  for (let i = Math.max(0, start); i < Math.max(0, start) + size; i++) {
    if (i >= total) {
      out.push('No entry.');
      break;
    }
    const name = `${HEROES[i % HEROES.length]}${i >= HEROES.length ? ` ${Math.floor(i / HEROES.length) + 1}` : ''}`;
    out.push(`${String(i + 1).padStart(4)}. ${name.padEnd(16)} level ${String(9999 - i * 37).padStart(5)}`);
  }
  return out;
}

/** A realm minute passes every five seconds; the day starts at 06:00 at the epoch. */
export function realmClockLines(now: number): string[] {
  const minute = (Math.floor(now / 5000) + 360) % 1440;
  const h = Math.floor(minute / 60);
  const m = String(minute % 60).padStart(2, '0');
  const night = minute < 360 || minute >= 1080;
  return [
    `Realm time: ${h}:${m} (${night ? 'Night' : 'Day'}), Early Spring (Tuilë).`,
    'Realm date: 3 Astron, Year 1421 of the Shire Reckoning.',
    'Season event: The Bree Fair; double gold from chests total.',
    'Season effects: Warm days; longer light.',
  ];
}
