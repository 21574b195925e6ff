// The weather map's lands, how a weather string looks, and the realm-sky answer read defensively:
// the site's JSON is outside our control, so only the fields and types we expect are taken.

export interface WeatherLook {
  icon: string;
  words: string;
  fill: string;
}

type Test = (weather: string) => boolean;
const has = (part: string): Test => (w) => w.includes(part);
const starts = (part: string): Test => (w) => w.startsWith(part);

// Colours inside an effect description name the special skies, so they are tried first; order matters.
const WEATHER_ROWS: readonly [Test, WeatherLook][] = [
  [has('#3a0808'), { icon: '🐉', words: 'the Shadow’s dark sky', fill: '#3a1414' }],
  [has('#070d18'), { icon: '⛈️', words: 'a great storm', fill: '#1c2738' }],
  [has('#04121c'), { icon: '🌌', words: 'the northern lights', fill: '#123a36' }],
  [has('"tint":"#000000"'), { icon: '🌑', words: 'an eclipse', fill: '#111111' }],
  [has('#05051a'), { icon: '🎆', words: 'fireworks', fill: '#1d1a33' }],
  [has('#cfe0f0'), { icon: '🌨️', words: 'a blizzard', fill: '#3b4a5c' }],
  [has('#0a1020'), { icon: '🌨️', words: 'a dark snow', fill: '#26303f' }],
  [has('#06140a'), { icon: '🌲', words: 'a green gloom', fill: '#18301c' }],
  [has('#7a5420'), { icon: '🌪️', words: 'blowing dust', fill: '#5a4527' }],
  [has('#ffb347'), { icon: '☀️', words: 'heat haze', fill: '#5e4a24' }],
  [has('#9fc4d6'), { icon: '🌫️', words: 'sea mist', fill: '#33464f' }],
  [has('#000008'), { icon: '✨', words: 'cold stars', fill: '#0c0c1c' }],
  [has('#06102a'), { icon: '🌙', words: 'a clear night', fill: '#151c33' }],
  [starts('snow:1'), { icon: '🌨️', words: 'a whiteout', fill: '#46546a' }],
  [(w) => w.startsWith('snow') || w.includes('#eef6ff'), { icon: '❄️', words: 'snow', fill: '#3d4a5a' }],
  [starts('rain'), { icon: '🌧️', words: 'rain', fill: '#2b3a4a' }],
  [starts('storm'), { icon: '⛈️', words: 'a storm', fill: '#242f40' }],
  [starts('leaves'), { icon: '🍂', words: 'falling leaves', fill: '#4a3622' }],
  [starts('petals'), { icon: '🌸', words: 'drifting petals', fill: '#4a3340' }],
  [starts('fireflies'), { icon: '✨', words: 'fireflies', fill: '#2c3a22' }],
  [starts('mist'), { icon: '🌫️', words: 'mist', fill: '#3a4246' }],
  [starts('embers'), { icon: '🔥', words: 'embers from Orodruin', fill: '#4a2414' }],
  [starts('ash'), { icon: '🌋', words: 'falling ash', fill: '#3a3230' }],
  [starts('bubbles'), { icon: '🫧', words: 'the deep sea', fill: '#1c3640' }],
];
const CLEAR: WeatherLook = { icon: '☀️', words: 'clear skies', fill: '#3a3322' };

export function weatherLook(weather: string): WeatherLook {
  for (const [test, look] of WEATHER_ROWS) if (test(weather)) return look;
  return CLEAR;
}

export interface WeatherLand {
  name: string;
  inner: number;
  outer: number;
  /** 0 north-east, 1 north-west, 2 south-west, 3 south-east; -1 for a whole ring. */
  quadrant: number;
  /** The point its icon and name are drawn at, in the 800-unit square. */
  label: { x: number; y: number };
}

export const MAP_SIZE = 800;
export const MAP_CENTRE = 400;

const RINGS: readonly [string[], number, number][] = [
  [['the heart of the realm'], 0, 55],
  [['the Brown Lands', 'the Barrow-downs', 'Lebennin', 'the Emyn Muil'], 55, 110],
  [['Mirkwood', 'the Weather Hills', 'Enedwaith', 'Dagorlad'], 110, 165],
  [['the Dead Marshes'], 165, 180],
  [['the Plateau of Gorgoroth'], 180, 192],
  [['the Cracks of Doom'], 192, 199],
  [['the Vale of Udun'], 199, 210],
  [['the Morannon'], 210, 222],
  [['the Grey Mountains', 'Angmar', 'Umbar', 'Nurn'], 222, 280],
  [['Kennaquahir'], 280, 305],
  [['Forodwaith', 'the Grey Havens', 'the Bay of Belfalas', 'the Haradwaith'], 305, 350],
  [['the Ashen Mountains'], 350, 372],
  [['the Walls of the Night'], 372, 390],
];

/** The bearing (degrees, screen terms, y down) at which each quadrant's quarter-ring starts. */
export const QUADRANT_START = [-90, -180, 90, 0] as const;

const pointAt = (radius: number, bearing: number) => {
  const a = (bearing * Math.PI) / 180;
  return { x: MAP_CENTRE + radius * Math.cos(a), y: MAP_CENTRE + radius * Math.sin(a) };
};

function buildLands(): WeatherLand[] {
  const lands: WeatherLand[] = [];
  for (const [names, inner, outer] of RINGS) {
    names.forEach((name, i) => {
      const k = lands.length;
      const quadrant = names.length === 1 ? -1 : i;
      const middle = (inner + outer) / 2;
      let label: { x: number; y: number };
      if (inner === 0) label = { x: MAP_CENTRE, y: MAP_CENTRE };
      else if (quadrant < 0) label = pointAt(middle, -60 + (k % 5) * 30);
      else label = pointAt(middle, QUADRANT_START[quadrant] + 45);
      lands.push({ name, inner, outer, quadrant, label });
    });
  }
  return lands;
}

/** The 25 lands in drawing order, which is also the order of the list below the map. */
export const weatherLands: readonly WeatherLand[] = buildLands();
const landByName = new Map(weatherLands.map((l) => [l.name, l]));

export const capitalise = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);

export interface SkyLand {
  heroes: number;
  weather: string;
}

export interface Sky {
  /** By land name; only lands of the map. */
  lands: ReadonlyMap<string, SkyLand>;
  /** Whether the answer listed any land at all (an empty list is the quiet realm). */
  hasLands: boolean;
  shadow?: { land: string; x: number; y: number };
  star?: string;
}

const isRecord = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);
const count = (v: unknown) => (typeof v === 'number' && Number.isSafeInteger(v) && v >= 0 ? v : 0);
const text = (v: unknown) => (typeof v === 'string' ? v : undefined);
const coordinate = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : undefined);

/**
 * Reads a realm-sky answer. Counts are whole numbers of at least 0 (anything else counts as
 * none, so a text "2" never joins a sum as text), weathers are strings (else "none"), and land
 * names outside the map are skipped. A land named twice keeps its first entry.
 */
export function readSky(data: unknown): Sky {
  const lands = new Map<string, SkyLand>();
  let hasLands = false;
  const raw = isRecord(data) && Array.isArray(data.lands) ? data.lands : [];
  for (const entry of raw) {
    if (!isRecord(entry)) continue;
    const name = text(entry.land);
    if (name === undefined || !landByName.has(name) || lands.has(name)) continue;
    hasLands = true;
    lands.set(name, { heroes: count(entry.heroes), weather: text(entry.weather) ?? 'none' });
  }
  const sky: Sky = { lands, hasLands };
  if (isRecord(data)) {
    const s = data.shadow;
    if (isRecord(s)) {
      const land = text(s.land);
      const x = coordinate(s.x);
      const y = coordinate(s.y);
      if (land !== undefined && landByName.has(land) && x !== undefined && y !== undefined) sky.shadow = { land, x, y };
    }
    const star = text(data.star);
    if (star !== undefined && landByName.has(star)) sky.star = star;
  }
  return sky;
}

export function skyLand(sky: Sky, name: string): SkyLand {
  return sky.lands.get(name) ?? { heroes: 0, weather: 'none' };
}

export const heroWord = (n: number) => (n === 1 ? 'hero' : 'heroes');

/** The land's tooltip: its name, the weather words and its heroes. */
export function landTooltip(land: WeatherLand, sky: Sky): string {
  const { heroes, weather } = skyLand(sky, land.name);
  const base = `${capitalise(land.name)}: ${weatherLook(weather).words}`;
  return heroes > 0 ? `${base}, ${heroes} ${heroWord(heroes)}` : base;
}

export function skySummary(sky: Sky): string {
  let h = 0;
  for (const land of sky.lands.values()) h += land.heroes;
  let text = `${h} ${h === 1 ? 'hero is' : 'heroes are'} out in Middle-earth now.`;
  if (sky.shadow) text += ` 🐉 The Shadow of Ancalagon is abroad in ${sky.shadow.land}, at (${sky.shadow.x}, ${sky.shadow.y}).`;
  if (sky.star) text += ` ⭐ A fallen star lies unfound in ${sky.star}: /star shows the way.`;
  return text;
}

/** One line per land with heroes, in table order. */
export function skyLandLines(sky: Sky): string[] {
  const lines: string[] = [];
  for (const land of weatherLands) {
    const { heroes, weather } = skyLand(sky, land.name);
    if (heroes === 0) continue;
    const look = weatherLook(weather);
    lines.push(`${look.icon} ${capitalise(land.name)}: ${heroes} ${heroWord(heroes)}, under ${look.words}`);
  }
  return lines;
}

/** The SVG path of a land: a disc, a ring, or a quarter-ring sweeping clockwise from its start. */
export function landPath(land: WeatherLand): string {
  const c = MAP_CENTRE;
  const { inner, outer } = land;
  if (land.quadrant < 0) {
    const disc = (r: number) => `M ${c - r} ${c} A ${r} ${r} 0 1 0 ${c + r} ${c} A ${r} ${r} 0 1 0 ${c - r} ${c} Z`;
    // Even-odd fill turns the inner circle into the ring's hole.
    return inner === 0 ? disc(outer) : `${disc(outer)} ${disc(inner)}`;
  }
  const start = QUADRANT_START[land.quadrant];
  const p = (r: number, b: number) => {
    const { x, y } = pointAt(r, b);
    return `${round(x)} ${round(y)}`;
  };
  return `M ${p(outer, start)} A ${outer} ${outer} 0 0 1 ${p(outer, start + 90)} L ${p(inner, start + 90)} A ${inner} ${inner} 0 0 0 ${p(inner, start)} Z`;
}

const round = (n: number) => Math.round(n * 100) / 100;
