// Our own line drawings of the emblems, on a 48 × 48 grid. A path starting with "F" is filled
// (at 90 % opacity); the others are strokes. Kept as data so a drawing is a few characters.

const star = (cx: number, cy: number, r1: number, r2: number, points: number): string => {
  let d = '';
  for (let i = 0; i < points * 2; i++) {
    const r = i % 2 === 0 ? r1 : r2;
    const a = (Math.PI * i) / points - Math.PI / 2;
    d += `${i === 0 ? 'M' : 'L'}${(cx + r * Math.cos(a)).toFixed(1)} ${(cy + r * Math.sin(a)).toFixed(1)} `;
  }
  return `${d}Z`;
};
const circle = (cx: number, cy: number, r: number) => `M${cx - r} ${cy} a${r} ${r} 0 1 0 ${2 * r} 0 a${r} ${r} 0 1 0 ${-2 * r} 0`;

const CUP = 'M14 8 H34 V16 C34 26 28 30 24 30 C20 30 14 26 14 16 Z M24 30 V38 M16 40 H32 M14 12 C8 12 8 20 15 21 M34 12 C40 12 40 20 33 21';
const CHEST = 'M8 20 H40 V38 H8 Z M8 20 C8 12 14 10 24 10 C34 10 40 12 40 20 M8 26 H40 M22 24 H26 V30 H22 Z';
const COIN_STACK = `${circle(18, 30, 8)} ${circle(30, 22, 8)} M30 18 V26 M18 26 V34`;
const CROWN = 'M8 36 L10 14 L18 24 L24 10 L30 24 L38 14 L40 36 Z M8 40 H40';
const SWORD = 'M24 4 L28 10 V32 H20 V10 Z M14 32 H34 M24 32 V42 M21 44 H27';
const SHIELD = 'M24 6 L38 11 C38 26 33 36 24 42 C15 36 10 26 10 11 Z M24 12 V36';
const RING = `${circle(24, 28, 11)} M20 13 L24 8 L28 13 L24 18 Z`;
const DOOR = 'M12 42 V12 C12 6 36 6 36 12 V42 Z M8 42 H40 M30 26 h1';
const SKULL = ['M12 22 C12 10 36 10 36 22 C36 28 33 30 32 32 V38 H16 V32 C15 30 12 28 12 22 Z M20 38 V34 M24 38 V34 M28 38 V34', 'F M17 20 h6 v5 h-6 Z', 'F M25 20 h6 v5 h-6 Z'];
const SCROLL = 'M12 10 H34 C38 10 38 16 34 16 H14 M14 10 C10 10 10 16 14 16 V38 C14 42 18 42 18 38 M18 38 H36 V16 M20 22 H30 M20 28 H30';
const TREE = 'M24 44 V30 M24 6 C12 8 10 22 16 26 C12 32 22 34 24 30 C26 34 36 32 32 26 C38 22 36 8 24 6 Z M18 44 H30';
const GEM = 'M14 16 L20 8 H28 L34 16 L24 40 Z M14 16 H34 M20 8 L24 16 L28 8 M24 16 V40';
const ORB = `${circle(24, 22, 14)} M16 42 H32 L30 36 H18 Z M18 16 C20 12 24 11 26 12`;

export const EMBLEM_DRAWINGS: Readonly<Record<string, readonly string[]>> = {
  monster: [star(24, 24, 19, 8, 9), `F ${circle(19, 22, 2.5)}`, `F ${circle(29, 22, 2.5)}`],
  victory: [CUP, `F ${star(24, 18, 4, 1.8, 5)}`],
  treasure: [CHEST, `F ${circle(24, 16, 2)}`],
  death: SKULL,
  memorial: ['M14 42 V16 C14 6 34 6 34 16 V42 Z M8 42 H40 M24 16 V30 M18 21 H30'],
  brandir: ['M10 40 L38 8 M30 8 H38 V16 M10 40 L16 34 M8 32 L16 40'],
  guru: [`${circle(24, 14, 6)}`, 'M12 42 C12 28 36 28 36 42 Z M18 36 H30'],
  medic: ['M20 8 H28 V20 H40 V28 H28 V40 H20 V28 H8 V20 H20 Z'],
  tax: [COIN_STACK, 'M6 8 L42 40'],
  grinch: ['M12 30 C12 16 36 16 36 30 C36 40 12 40 12 30 Z M16 18 L12 8 L22 14 M32 18 L36 8 L26 14 M18 32 C22 36 28 34 32 30'],
  badge: [star(24, 22, 16, 8, 6), 'M18 36 L16 44 L24 40 L32 44 L30 36'],
  village: ['M6 40 V24 L16 14 L26 24 V40 Z M26 40 V28 L34 20 L42 28 V40 M4 40 H44 M13 40 V32 H19 V40'],
  smithy: ['M8 22 H34 C34 28 30 30 26 30 V36 H16 V30 C12 30 8 28 8 22 Z M12 40 H30', 'M34 8 L42 16 M38 12 L30 20'],
  mine: ['M8 14 C18 6 30 6 40 14 M24 10 V42', 'M4 42 H44'],
  plague: [`${circle(24, 24, 8)}`, 'M24 4 V12 M24 36 V44 M4 24 H12 M36 24 H44 M10 10 L16 16 M32 32 L38 38 M38 10 L32 16 M16 32 L10 38'],
  holiday: [star(24, 24, 18, 7, 8), `F ${circle(24, 24, 4)}`],
  wumpus: ['M10 38 C6 20 16 8 24 8 C32 8 42 20 38 38 Z M16 38 V44 M32 38 V44', `F ${circle(19, 22, 2.5)}`, `F ${circle(29, 22, 2.5)}`, 'M18 30 H30'],
  lava: ['M4 40 L16 16 L22 26 L28 12 L44 40 Z', 'F M20 40 C22 34 26 34 28 40 Z'],
  club: ['M30 8 C38 8 40 16 34 20 L16 40 L10 36 L28 16 C24 12 26 8 30 8 Z'],
  tree: [TREE],
  wizard: ['M24 4 L36 36 H12 Z M8 40 H40 M20 24 h1 M27 16 h1 M26 30 h1'],
  leaf: ['M8 40 C8 18 22 8 40 8 C40 28 28 40 8 40 Z M8 40 L30 18'],
  serpent: ['M8 36 C8 28 20 28 20 36 C20 44 32 44 32 36 C32 26 20 20 26 12 C30 8 38 8 40 12', `F ${circle(37, 11, 1.5)}`],
  lantern: ['M18 14 H30 L32 36 H16 Z M20 10 H28 V14 M24 4 V10 M14 40 H34', `F ${'M22 22 C24 18 26 22 26 26 C26 30 22 30 22 26 Z'}`],
  gandalf: ['M24 4 L34 20 H14 Z M10 20 H38', 'M16 22 C16 34 20 42 24 44 C28 42 32 34 32 22', 'M38 6 V44'],
  star: [`F ${star(24, 24, 18, 7, 5)}`],
  orb: [ORB],
  silmaril: [GEM, `F ${circle(24, 22, 3)}`],
  onering: [circle(24, 24, 14), circle(24, 24, 9)],
  ring: [RING],
  tablet: ['M10 6 H38 V42 H10 Z M16 14 H32 M16 20 H32 M16 26 H28 M16 32 H32'],
  herb: ['M24 44 V16 M24 24 C16 24 12 18 12 12 C20 12 24 18 24 24 M24 20 C32 20 36 14 36 8 C28 8 24 14 24 20 M24 34 C18 34 14 30 14 26'],
  berries: [`F ${circle(18, 30, 6)}`, `F ${circle(30, 32, 6)}`, `F ${circle(24, 22, 6)}`, 'M24 16 C24 10 30 6 34 6'],
  bolt: ['F M28 4 L12 26 H22 L18 44 L36 20 H26 Z'],
  scroll: [SCROLL],
  vial: ['M20 4 H28 M21 4 V16 L12 36 C10 42 14 44 18 44 H30 C34 44 38 42 36 36 L27 16 V4', 'F M14 32 H34 L36 38 C36 42 32 42 30 42 H18 C14 42 12 40 14 32 Z'],
  amulet: ['M12 6 C12 18 18 24 24 26 C30 24 36 18 36 6', `${circle(24, 34, 8)}`, `F ${circle(24, 34, 3)}`],
  charm: ['M24 42 C10 30 6 22 10 14 C14 8 22 10 24 16 C26 10 34 8 38 14 C42 22 38 30 24 42 Z'],
  curse: [...SKULL, 'M6 6 L42 42'],
  gem: [GEM],
  coins: [COIN_STACK],
  chest: [CHEST],
  boss: [...SKULL, 'M10 10 L16 4 L20 10 L24 4 L28 10 L32 4 L38 10'],
  fight: ['M8 8 L36 36 M40 8 L12 36 M30 40 L40 30 M18 40 L8 30'],
  flight: ['M6 24 C16 10 30 10 42 24 M42 24 L34 18 M42 24 L34 30 M6 34 H26'],
  trove: [CHEST, `F ${circle(18, 8, 2.5)}`, `F ${circle(30, 6, 2.5)}`],
  staff: ['M16 44 L30 10', `${circle(32, 8, 5)}`, `F ${circle(32, 8, 2)}`],
  grail: [CUP, 'M24 14 V24 M19 19 H29'],
  crown: [CROWN],
  steward: ['M24 6 V42 M14 14 H34 M16 42 H32', circle(24, 10, 4)],
  knight: ['M14 44 V34 C14 26 18 24 20 20 L16 12 C22 6 32 8 34 18 C36 26 34 34 34 44 Z M22 16 h2'],
  void: [circle(24, 24, 16), `F ${circle(24, 24, 7)}`],
  elffriend: ['M24 40 C14 32 10 24 14 16 C18 10 24 14 24 20 C24 14 30 10 34 16 C38 24 34 32 24 40 Z', 'M10 10 L18 16 M38 10 L30 16'],
  map: ['M6 10 L18 6 L30 10 L42 6 V38 L30 42 L18 38 L6 42 Z M18 6 V38 M30 10 V42', 'M22 20 L26 24 M26 20 L22 24'],
  door: [DOOR],
  ship: ['M6 30 H42 L36 40 H12 Z M24 30 V6 M24 8 L36 26 H24 M24 10 L14 26 H24'],
  clock: [circle(24, 24, 16), 'M24 14 V24 L31 28'],
  sword: [SWORD],
  shield: [SHIELD],
  quicksilver: ['F M24 6 C30 16 36 22 36 30 C36 38 30 42 24 42 C18 42 12 38 12 30 C12 22 18 16 24 6 Z'],
  boots: ['M14 6 H26 V28 L40 32 C42 34 42 40 40 42 H12 C12 32 14 24 14 6 Z M12 36 H42'],
  virgin: ['M24 6 V18', circle(24, 30, 12), 'M18 30 C20 34 28 34 30 30'],
  blessing: ['M24 6 V12 M10 12 L14 16 M38 12 L34 16 M6 26 H12 M36 26 H42', 'M14 30 C14 20 34 20 34 30 Z M10 34 H38'],
  token: [circle(24, 24, 15), `F ${star(24, 24, 8, 3.5, 5)}`],
  unicorn: ['M14 42 C14 30 18 24 22 20 L18 12 C26 10 34 14 36 22 L38 32 L32 34 L30 28 C26 34 26 38 28 42 Z M26 10 L36 2'],
  hoard: [COIN_STACK, `${circle(36, 34, 6)}`, 'M6 42 H44'],
  doom: ['M6 42 L18 14 L24 22 L30 10 L42 42 Z', `F ${circle(24, 34, 4)}`, 'M24 10 V4'],
  post: ['M10 12 H38 V36 H10 Z M10 12 L24 26 L38 12'],
  inn: ['M8 40 V18 L24 6 L40 18 V40 Z M20 40 V30 H28 V40', 'M30 18 h6 v6 h-6 Z'],
  rumour: ['M8 10 H40 V30 H22 L14 38 V30 H8 Z M16 18 H32 M16 24 H28'],
  bed: ['M6 36 V14 M6 28 H42 V36 M14 22 H40 V28', circle(12, 22, 3)],
  contract: [SCROLL, 'M26 34 L32 28'],
  tasks: ['M10 12 L14 16 L20 8 M24 12 H40 M10 24 L14 28 L20 20 M24 24 H40 M10 36 H20 M24 36 H40'],
  walls: ['M4 42 V14 H12 V20 H20 V14 H28 V20 H36 V14 H44 V42 Z M4 30 H44 M16 30 V42 M32 30 V42 M24 20 V30'],
  wave: ['M4 28 C10 18 16 18 20 26 C24 34 32 34 36 24 C38 18 42 16 44 18 M4 38 C12 32 18 34 24 38 C30 42 38 38 44 34'],
  held: ['M14 20 V10 C14 4 34 4 34 10 V20', 'M10 20 H38 V42 H10 Z', `F ${circle(24, 30, 3)}`, 'M24 32 V37'],
};
