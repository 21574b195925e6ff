// The particle description of weather and bursts: the base (default) description, the named
// presets, and the normalisation of a description the realm wrote itself. A realm-written
// description is untrusted: every field is checked and brought into range, so a hostile one
// can neither break the drawing nor make it draw millions of particles.
import { isColour, isRecord } from './text.ts';

export type ParticleShape = 'dot' | 'glow' | 'streak' | 'leaf' | 'ring' | 'blob';
export type ParticleDir = 'down' | 'up' | 'left' | 'right';
export type Range = readonly [number, number];

export interface ParticleSpec {
  readonly shape: ParticleShape;
  readonly colours: readonly string[];
  readonly dir: ParticleDir;
  readonly speed: Range;
  readonly size: Range;
  readonly density: number;
  readonly sway: number;
  readonly wind: number;
  readonly spin: number;
  readonly alpha: Range;
  readonly twinkle: boolean;
  readonly tint: string | null;
  readonly tintAlpha: number;
  readonly lightning: number;
}

export const DEFAULT_SPEC: ParticleSpec = Object.freeze({
  shape: 'dot',
  colours: Object.freeze(['#ffffff']),
  dir: 'down',
  speed: Object.freeze([30, 60] as const),
  size: Object.freeze([1, 3] as const),
  density: 70,
  sway: 0,
  wind: 0,
  spin: 0,
  alpha: Object.freeze([0.5, 0.9] as const),
  twinkle: false,
  tint: null,
  tintAlpha: 0,
  lightning: 0,
});

const preset = (fields: Partial<ParticleSpec>): ParticleSpec => Object.freeze({ ...DEFAULT_SPEC, ...fields });

export const WEATHER_PRESETS: Readonly<Record<string, ParticleSpec>> = Object.freeze({
  snow: preset({ colours: ['#ffffff', '#eef6ff'], speed: [25, 65], size: [0.8, 3], density: 80, sway: 22, wind: 6, alpha: [0.55, 0.95] }),
  rain: preset({ shape: 'streak', colours: ['#b9cde0'], speed: [520, 760], size: [9, 18], density: 220, wind: -70, alpha: [0.25, 0.55] }),
  storm: preset({
    shape: 'streak',
    colours: ['#b9cde0'],
    speed: [600, 900],
    size: [12, 22],
    density: 380,
    wind: -170,
    alpha: [0.3, 0.6],
    tint: '#0b1220',
    tintAlpha: 0.22,
    lightning: 9,
  }),
  leaves: preset({
    shape: 'leaf',
    colours: ['#c8552b', '#d9892f', '#a8442a', '#e0b03c', '#7a4a2a'],
    speed: [28, 55],
    size: [4, 7],
    density: 34,
    sway: 30,
    wind: 26,
    spin: 2,
    alpha: [0.8, 0.9],
  }),
  embers: preset({
    shape: 'glow',
    colours: ['#ff8a3d', '#ffb347', '#ff5a1f'],
    dir: 'up',
    speed: [25, 70],
    size: [1, 2.6],
    density: 60,
    sway: 18,
    alpha: [0.5, 1],
    twinkle: true,
  }),
  ash: preset({
    colours: ['#9a9590', '#6f6a66', '#bdb6ae'],
    speed: [10, 26],
    size: [1, 2.6],
    density: 70,
    sway: 8,
    wind: 9,
    alpha: [0.3, 0.6],
    tint: '#3a2a22',
    tintAlpha: 0.08,
  }),
  petals: preset({
    shape: 'leaf',
    colours: ['#f4c2d0', '#f9dfe6', '#eaa6bb'],
    speed: [22, 45],
    size: [3, 5],
    density: 40,
    sway: 30,
    wind: 22,
    spin: 2.5,
    alpha: [0.75, 0.9],
  }),
  fireflies: preset({
    shape: 'glow',
    colours: ['#e9ff8a', '#ffe98a'],
    dir: 'up',
    speed: [2, 10],
    size: [1.4, 2.6],
    density: 26,
    sway: 20,
    alpha: [0.7, 1],
    twinkle: true,
  }),
  mist: preset({ shape: 'blob', colours: ['#dfe7ea'], dir: 'right', speed: [8, 20], size: [140, 280], density: 6, alpha: [0.03, 0.07] }),
  bubbles: preset({ shape: 'ring', colours: ['#cfeef2'], dir: 'up', speed: [30, 80], size: [1.5, 5], density: 38, sway: 12, alpha: [0.35, 0.7] }),
});

// The presets by name, looked up without the record's prototype (a name may be "constructor").
const PRESETS_BY_NAME: ReadonlyMap<string, ParticleSpec> = new Map(Object.entries(WEATHER_PRESETS));

export function isPresetName(name: string): boolean {
  return PRESETS_BY_NAME.has(name);
}

/** The named preset, or undefined when there is none of that name. */
export function presetNamed(name: string): ParticleSpec | undefined {
  return PRESETS_BY_NAME.get(name);
}

const SHAPES: readonly string[] = ['dot', 'glow', 'streak', 'leaf', 'ring', 'blob'];
const DIRS: readonly string[] = ['down', 'up', 'left', 'right'];
const MAX_COLOURS = 8;

const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));

/** A finite number brought into its limits, or the base value. */
function limited(value: unknown, low: number, high: number, base: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? clamp(value, low, high) : base;
}

function limitedPair(value: unknown, low: number, high: number, base: Range): Range {
  if (!Array.isArray(value)) return base;
  const a = limited(value[0], low, high, base[0]);
  const b = limited(value[1], low, high, base[1]);
  return a <= b ? [a, b] : [b, a];
}

function colourList(value: unknown, base: readonly string[]): readonly string[] {
  if (!Array.isArray(value)) return base;
  const colours: string[] = [];
  // Only the first entries are looked at: the list itself may be enormous.
  for (let i = 0; i < value.length && colours.length < MAX_COLOURS; i++) {
    if (isColour(value[i])) colours.push(value[i]);
  }
  return colours.length > 0 ? colours : base;
}

/** A particle description from a JSON object, every field valid and within its limits. */
export function normaliseSpec(source: unknown, base: ParticleSpec = DEFAULT_SPEC): ParticleSpec {
  const o = isRecord(source) ? source : {};
  const has = (key: string) => Object.prototype.hasOwnProperty.call(o, key);
  return {
    shape: typeof o.shape === 'string' && SHAPES.includes(o.shape) ? (o.shape as ParticleShape) : base.shape,
    colours: colourList(o.colours, base.colours),
    dir: typeof o.dir === 'string' && DIRS.includes(o.dir) ? (o.dir as ParticleDir) : base.dir,
    speed: limitedPair(o.speed, 0, 1200, base.speed),
    size: limitedPair(o.size, 0.5, 300, base.size),
    density: limited(o.density, 0, 600, base.density),
    sway: limited(o.sway, 0, 80, base.sway),
    wind: limited(o.wind, -400, 400, base.wind),
    spin: limited(o.spin, 0, 6, base.spin),
    alpha: limitedPair(o.alpha, 0, 1, base.alpha),
    twinkle: typeof o.twinkle === 'boolean' ? o.twinkle : base.twinkle,
    tint: has('tint') ? (isColour(o.tint) ? o.tint : null) : base.tint,
    tintAlpha: limited(o.tintAlpha, 0, 0.5, base.tintAlpha),
    lightning: has('lightning') ? limited(o.lightning, 3, 120, 0) : base.lightning,
  };
}
