// The lands of the eight regions: which name belongs to a point, and where the trading posts
// stand. Pure, so every map, the tooltips and the tests share one reading of the rules.

export type RegionNumber = 0 | 1 | 2 | 3 | 4 | 5 | 6 | 7;
export type LabelSide = 'above' | 'below' | 'right';

export interface Place {
  readonly name: string;
  readonly short?: string;
  readonly x: number;
  readonly y: number;
  readonly r: number;
  readonly label: LabelSide;
  readonly isle?: number;
}

export interface Isle {
  readonly name: string;
  readonly x: number;
  readonly y: number;
  readonly r: number;
}

export const regionNames: readonly string[] = [
  'Middle-earth',
  'Tol Eressea',
  'Valinor',
  'Cair Andros',
  'Tolfalas',
  'The Sea of Rhûn',
  'The Isles of the West',
  'Drowned Númenor',
];

export const regionHeadings: readonly string[] = [
  '',
  'TOL ERESSËA, THE LONELY ISLE',
  'VALINOR, THE BLESSED REALM',
  'CAIR ANDROS, ISLE OF THE ANDUIN',
  'TOLFALAS, IN THE BAY OF BELFALAS',
  'THE SEA OF RHÛN, IN THE EAST',
  'THE ISLES OF THE WEST',
  'DROWNED NÚMENOR',
];

const p = (name: string, short: string | undefined, x: number, y: number, r: number, label: LabelSide, isle?: number): Place =>
  isle === undefined ? { name, short, x, y, r, label } : { name, short, x, y, r, label, isle };

export const placeTable: Readonly<Record<Exclude<RegionNumber, 0>, readonly Place[]>> = {
  1: [p('Tavrobel', undefined, -1100, 1300, 150, 'above'), p('Kortirion', undefined, -1700, -700, 150, 'above'), p("Tevildo's Castle", undefined, -300, 2900, 150, 'below')],
  2: [
    p('Valmar', undefined, 0, 0, 300, 'above'),
    p('Ezellohar', undefined, -550, 0, 200, 'below'),
    p('Taniquetil', undefined, 1700, 700, 350, 'above'),
    p('The Gardens of Lorien', 'Lórien', 300, -1900, 500, 'above'),
    p('Tirion upon Tuna', 'Tirion', 2300, -100, 300, 'above'),
    p('Alqualonde', 'Alqualondë', 2700, 1000, 300, 'below'),
  ],
  3: [
    p('The North Tip', 'North Tip', 0, 52, 8, 'right'),
    p('The Walls of Cair Andros', 'Walls', 0, 30, 8, 'right'),
    p('The Gate of Cair Andros', 'Gate', 0, 10, 6, 'right'),
    p('The Quays of Cair Andros', 'Quays', -8, -45, 8, 'right'),
  ],
  4: [
    p('The Landing of Tolfalas', 'Landing', 0, 24, 6, 'below'),
    p("The Smugglers' Coves", 'Coves', -32, 6, 7, 'above'),
    p('The Corsair Camp', 'Camp', 12, -22, 7, 'below'),
    p('The Old Watchtower', 'Watchtower', 0, 0, 6, 'below'),
    p('The Sea Caves', 'Sea Caves', 32, -4, 6, 'above'),
    p('The Wreck Shore', 'Wreck', -20, -20, 7, 'below'),
  ],
  5: [
    p("The Boatmen's Landing", 'Landing', -50, 0, 6, 'below'),
    p('The Isle of Reeds', 'Reeds', -28, 22, 6, 'above'),
    p('The Grey Skerries', 'Skerries', -22, -24, 6, 'below'),
    p('The Horse-isle', 'Horse-isle', 2, 6, 7, 'below'),
    p('The Isle of Ashes', 'Ashes', 26, 24, 6, 'above'),
    p('The Isle of the Broken Tower', 'Tower', 28, -22, 6, 'below'),
    p('The Eastmost Isle', 'Eastmost', 50, 0, 6, 'below'),
  ],
  6: [
    p('The Shore of Tol Morwen', 'Shore', -38, -6, 4, 'below', 0),
    p('The Stone of the Hapless', 'Stone', -48, 4, 4, 'above', 0),
    p('The Seaward Cliffs', 'Cliffs', -54, -6, 4, 'above', 0),
    p('The Shingle of Himling', 'Shingle', 12, 14, 4, 'below', 1),
    p('The Fallen Walls of Himring', 'Walls', 20, 28, 4, 'above', 1),
    p('The Wolf-den', 'Wolf-den', 30, 20, 4, 'below', 1),
    p('The Strand of Tol Fuin', 'Strand', 18, -12, 4, 'below', 2),
    p('The Black Pines', 'Pines', 30, -12, 4, 'above', 2),
    p('The Spider-dells', 'Dells', 28, -29, 4, 'below', 2),
    p('Tarn Aeluin', 'Tarn', 42, -20, 4, 'below', 2),
  ],
  7: [
    p('The Peak of the Meneltarma', 'Peak', 0, 0, 4, 'below'),
    p('The Streets of Armenelos', 'Armenelos', 12, 8, 4, 'below'),
    p("The King's Court", 'Court', 20, 16, 4, 'above'),
    p("The King's Treasury", 'Treasury', 24, 4, 4, 'below'),
    p('The Temple of Melkor', 'Temple', 12, 20, 4, 'above'),
    p('The Drowned Haven of Romenna', 'Romenna', 32, -10, 4, 'below'),
    p('The Drowned Haven of Andunie', 'Andunie', -28, 10, 4, 'below'),
  ],
};

export const isles: readonly Isle[] = [
  { name: 'Tol Morwen', x: -46, y: -1, r: 12 },
  { name: 'Himling', x: 21, y: 21, r: 13 },
  { name: 'Tol Fuin', x: 30, y: -19, r: 16 },
];

export const otherNames: Readonly<Record<Exclude<RegionNumber, 0>, readonly string[]>> = {
  1: ['Avallone', 'The Western Shore', 'The Bay of Avallone', 'The Woods of Eressea', 'The Tower of Avallone', 'The Shores of Tol Eressea'],
  2: ['The Shores of the Outer Sea', 'The Pelori', 'The Fields of Valinor'],
  3: ['The Isle of Cair Andros', 'The Banks of Anduin'],
  4: ['The Isle of Tolfalas', 'The Shores of Tolfalas'],
  5: ['The Sea of Rhun', 'The Shores of Rhun'],
  6: ['The Isles of the West', 'The Western Sea'],
  7: ['Drowned Numenor', 'The Deeps'],
};

const ACCENTED: ReadonlyMap<string, string> = new Map([
  ['The Sea of Rhun', 'The Sea of Rhûn'],
  ['The Shores of Rhun', 'The Shores of Rhûn'],
  ['Drowned Numenor', 'Drowned Númenor'],
  ['The Drowned Haven of Romenna', 'The Drowned Haven of Rómenna'],
  ['The Drowned Haven of Andunie', 'The Drowned Haven of Andúnië'],
  ['Avallone', 'Avallónë'],
  ['The Bay of Avallone', 'The Bay of Avallónë'],
  ['The Woods of Eressea', 'The Woods of Eressëa'],
  ['The Tower of Avallone', 'The Tower of Avallónë'],
  ['The Shores of Tol Eressea', 'The Shores of Tol Eressëa'],
  ['The Gardens of Lorien', 'The Gardens of Lórien'],
  ['Tirion upon Tuna', 'Tirion upon Túna'],
  ['Alqualonde', 'Alqualondë'],
]);

export function accentedPlaceName(name: string): string {
  return ACCENTED.get(name) ?? name;
}

const REGION_OF_NAME: ReadonlyMap<string, RegionNumber> = (() => {
  const map = new Map<string, RegionNumber>();
  for (let region = 1; region <= 7; region++) {
    const r = region as Exclude<RegionNumber, 0>;
    for (const place of placeTable[r]) if (!map.has(place.name)) map.set(place.name, r);
    for (const name of otherNames[r]) if (!map.has(name)) map.set(name, r);
  }
  return map;
})();

export function regionOfPlace(location: unknown): RegionNumber | undefined {
  return typeof location === 'string' ? REGION_OF_NAME.get(location.trim()) : undefined;
}

/** A sub-realm's place name wins over a realm number that disagrees with it. */
export function mapRegionOf(realm: unknown, location: unknown): RegionNumber {
  const counts = typeof realm === 'number' && Number.isInteger(realm) && realm >= 0 && realm <= 7;
  const fromPlace = regionOfPlace(location);
  if (counts && (fromPlace === undefined || fromPlace === realm)) return realm as RegionNumber;
  return fromPlace ?? 0;
}

export const circleOf = (x: number, y: number) => Math.floor(Math.sqrt(x * x + y * y) / 125 + 1);
export const quadrantOf = (x: number, y: number) => (x > 0 ? 1 : 0) + (y >= 0 ? 2 : 0);

export interface Post {
  readonly n: number;
  readonly x: number;
  readonly y: number;
}

export function nearestPost(x: number, y: number): Post {
  const n = Math.max(1, Math.round(Math.sqrt(Math.max(Math.abs(x), Math.abs(y), 1) / 100)));
  const d = n * n * 100;
  return { n, x: x < 0 ? -d : d, y: y < 0 ? -d : d };
}

export function postsWithin(limit: number): Post[] {
  const posts: Post[] = [];
  if (!Number.isFinite(limit)) return posts;
  for (let n = 1; n * n * 100 <= limit; n++) {
    const d = n * n * 100;
    posts.push({ n, x: d, y: d }, { n, x: -d, y: d }, { n, x: d, y: -d }, { n, x: -d, y: -d });
  }
  return posts;
}

const LANDS: Readonly<Record<string, readonly string[]>> = {
  1: ['Anorien', 'Ithilien', 'Rohan', 'Lorien'],
  2: ['Gondor', 'Mordor', 'Dunland', 'Rovanion'],
  3: ['South Gondor', 'Khand', 'Eriador', 'The Iron Hills'],
  4: ['Far Harad', 'Near Harad', 'The Northern Waste', 'Rhun'],
  5: ['Lebennin', 'The Emyn Muil', 'The Barrow-downs', 'The Brown Lands'],
  10: ['Enedwaith', 'Dagorlad', 'The Weather Hills', 'Mirkwood'],
  50: ['Umbar', 'Nurn', 'Angmar', 'The Grey Mountains'],
  200: ['The Bay of Belfalas', 'The Haradwaith', 'The Grey Havens', 'Forodwaith'],
};

export const POINT_OF_NO_RETURN = 1_000_000;

export const beyondTheMap = (x: number, y: number) => Math.abs(x) >= POINT_OF_NO_RETURN || Math.abs(y) >= POINT_OF_NO_RETURN;

export function middleEarthPlace(x: number, y: number): string {
  if (beyondTheMap(x, y)) return 'The Point of No Return';
  if (x === 0 && y === 0) return "The Lord's Chamber";
  const c = circleOf(x, y);
  const q = quadrantOf(x, y);
  if (c >= 1000) return 'The Walls of the Night';
  if (c >= 400) return 'The Ashen Mountains';
  if (c >= 200) return LANDS[200][q];
  if (c >= 100) return 'Kennaquahir';
  if (c >= 50) return LANDS[50][q];
  if (c >= 36) return 'Morannon';
  if (c === 27 || c === 28) return 'The Cracks of Doom';
  if (c >= 25 && c <= 30) return 'The Plateau of Gorgoroth';
  if (c >= 31) return 'The Vale of Udun';
  if (c >= 20) return 'The Dead Marshes';
  if (c >= 10) return LANDS[10][q];
  if (c >= 5) return LANDS[5][q];
  return LANDS[c][q];
}

export const QUADRANT_NAMES_ERESSEA = ['The Western Shore', 'The Bay of Avallone', 'The Woods of Eressea', 'The Tower of Avallone'];

export function placeHit(region: Exclude<RegionNumber, 0>, x: number, y: number): Place | undefined {
  for (const place of placeTable[region]) if (Math.hypot(x - place.x, y - place.y) <= place.r) return place;
  return undefined;
}

/** Half axes of the five ellipse regions, and their outer and inner names. */
export const ELLIPSES: Readonly<Record<3 | 4 | 5 | 6 | 7, { a: number; b: number; outer: string; inner: string }>> = {
  3: { a: 15, b: 60, outer: 'The Banks of Anduin', inner: 'The Isle of Cair Andros' },
  4: { a: 40, b: 30, outer: 'The Shores of Tolfalas', inner: 'The Isle of Tolfalas' },
  5: { a: 60, b: 40, outer: 'The Shores of Rhun', inner: 'The Sea of Rhun' },
  6: { a: 70, b: 40, outer: 'The Western Sea', inner: 'The Isles of the West' },
  7: { a: 40, b: 30, outer: 'The Deeps', inner: 'Drowned Numenor' },
};

// Squares over squares: exact for whole coordinates on the boundary, where e = 0.8 must stay inside.
export const ellipseValue = (a: number, b: number, x: number, y: number) => (x * x) / (a * a) + (y * y) / (b * b);

/** The place rule of a sub-realm (names without accents; show them through accentedPlaceName). */
export function subRealmPlace(region: Exclude<RegionNumber, 0>, x: number, y: number): string {
  const hit = placeHit(region, x, y);
  if (hit) return hit.name;
  if (region === 1) {
    const c = circleOf(x, y);
    if (c <= 2) return 'Avallone';
    if (c >= 26) return 'The Shores of Tol Eressea';
    return QUADRANT_NAMES_ERESSEA[quadrantOf(x, y)];
  }
  if (region === 2) return x <= -2600 ? 'The Shores of the Outer Sea' : x >= 1200 ? 'The Pelori' : 'The Fields of Valinor';
  const e = ELLIPSES[region];
  return ellipseValue(e.a, e.b, x, y) > 0.8 ? e.outer : e.inner;
}

export function placeOf(region: RegionNumber, x: number, y: number): string {
  return region === 0 ? middleEarthPlace(x, y) : subRealmPlace(region, x, y);
}

/** The isle of the Isles of the West a point stands on, if any. */
export function isleAt(x: number, y: number): number | undefined {
  const i = isles.findIndex((isle) => Math.hypot(x - isle.x, y - isle.y) <= isle.r);
  return i < 0 ? undefined : i;
}

/**
 * What the Isles of the West call a point, seen from the character's isle: another isle is not
 * on this voyage, and open water is just sea.
 */
export function voyagePlace(x: number, y: number, ownIsle: number | undefined): { name: string; onVoyage: boolean } {
  const isle = isleAt(x, y);
  if (ownIsle === undefined || isle === ownIsle) return { name: subRealmPlace(6, x, y), onVoyage: true };
  if (isle !== undefined) return { name: `${isles[isle].name} (not this voyage)`, onVoyage: false };
  return { name: 'The open sea', onVoyage: false };
}
