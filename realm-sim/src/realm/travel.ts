// The demo realm's far travel: Move To anywhere near home, signposts players set up, and sailing
// to the sub-realms and back.
import type { Character, Presence, World } from './world.ts';

/** How far from the Lord's Chamber a Move To may go, in either coordinate. */
export const MOVE_LIMIT = 5000;

export interface Sign {
  id: number;
  x: number;
  y: number;
  author: string;
  text: string;
}

/** Set up far enough apart to be told apart on the Whole realm map, near enough to walk to. */
const STANDING_SIGNS: readonly Sign[] = [
  { id: 7, x: -1200, y: 900, author: 'Bilbo', text: 'Beware: trolls to the east' },
  { id: 8, x: 2400, y: -600, author: 'Barliman', text: 'Rooms to let' },
];

const signsOf = new WeakMap<World, { list: Sign[]; next: number }>();

function board(world: World) {
  let b = signsOf.get(world);
  if (!b) signsOf.set(world, (b = { list: STANDING_SIGNS.map((s) => ({ ...s })), next: 100 }));
  return b;
}

export const signLine = (s: Sign) => `TALVANE_SIGN:${s.id}:${s.x}:${s.y}:${s.author}:${s.text}`;

export function signLines(world: World): string[] {
  return board(world).list.map(signLine);
}

function broadcast(world: World, text: string): void {
  for (const p of world.present.values()) p.deliver('line', text);
}

/** "/sign {text}" sets one signpost where the character stands (replacing their last one); "/unsign" takes it down. */
export function signCommand(world: World, c: Character, me: Pick<Presence, 'deliver'>, cmd: string, text: string): boolean {
  const b = board(world);
  const mine = () => b.list.filter((s) => s.author.toLowerCase() === c.name.toLowerCase());
  const takeDown = () => {
    for (const s of mine()) {
      b.list.splice(b.list.indexOf(s), 1);
      broadcast(world, `TALVANE_SIGN_REMOVE:${s.id}`);
    }
  };
  if (cmd === '/unsign') {
    if (mine().length === 0) me.deliver('line', 'You have no signpost standing.');
    takeDown();
    return true;
  }
  if (cmd !== '/sign') return false;
  const words = text.replace(/[\r\n\0]/g, ' ').trim().slice(0, 120);
  if (!words) {
    me.deliver('line', 'Write /sign and the words for your signpost.');
    return true;
  }
  takeDown();
  const sign = { id: ++b.next, x: c.x, y: c.y, author: c.name, text: words };
  b.list.push(sign);
  broadcast(world, signLine(sign));
  return true;
}

export interface Voyage {
  region: number;
  x: number;
  y: number;
  place: string;
}

/** Where a ship puts in, per sub-realm, by the words a player may type after "/sail". */
export const HARBOURS: Readonly<Record<string, Voyage>> = {
  eressea: { region: 1, x: -1100, y: 1300, place: 'Tavrobel' },
  valinor: { region: 2, x: 0, y: 0, place: 'Valmar' },
  cairandros: { region: 3, x: -8, y: -45, place: 'The Quays of Cair Andros' },
  tolfalas: { region: 4, x: 0, y: 24, place: 'The Landing of Tolfalas' },
  rhun: { region: 5, x: -50, y: 0, place: "The Boatmen's Landing" },
  isles: { region: 6, x: -38, y: -6, place: 'The Shore of Tol Morwen' },
  numenor: { region: 7, x: -28, y: 10, place: 'The Drowned Haven of Andunie' },
};

const ALIASES: Readonly<Record<string, string>> = {
  toleressea: 'eressea',
  tol: 'eressea',
  cair: 'cairandros',
  andros: 'cairandros',
  searhun: 'rhun',
  thesearhun: 'rhun',
  islesofthewest: 'isles',
  theislesofthewest: 'isles',
  west: 'isles',
  drownednumenor: 'numenor',
};

export function harbourFor(words: string): Voyage | 'home' | undefined {
  const key = words
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase()
    .replace(/[^a-z]/g, '');
  if (key === 'home' || key === 'middleearth') return 'home';
  return HARBOURS[ALIASES[key] ?? key];
}

/**
 * A signpost in sight of a point, for the words a walker reads on arriving. A point picked on the
 * whole realm map is some tens of units wide, so arriving "at" a signpost means near it.
 */
export const SIGN_SIGHT = 150;

export function signAt(world: World, x: number, y: number): Sign | undefined {
  return board(world).list.find((s) => Math.hypot(s.x - x, s.y - y) <= SIGN_SIGHT);
}

const REGION_WORDS = ['', 'Tol Eressea', 'Valinor', 'Cair Andros', 'Tolfalas', 'The Sea of Rhun', 'The Isles of the West', 'Drowned Numenor'];

/** In a sub-realm: the harbour by name, else the region's own name. Undefined in Middle-earth. */
export function voyagePlaceName(region: number, x: number, y: number): string | undefined {
  if (!region) return undefined;
  const harbour = Object.values(HARBOURS).find((h) => h.region === region && h.x === x && h.y === y);
  return harbour?.place ?? REGION_WORDS[region];
}
