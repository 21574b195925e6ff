// The realm's weather and season lines, and its on-screen effects. Neither kind of line ever
// reaches the story, even when it asks for something this client cannot show.
import { isPresetName, normaliseSpec, WEATHER_PRESETS, type ParticleSpec } from './particles.ts';
import { decimal, isColour, isRecord, numberOr, parseWireJson, trimLineEnd } from './text.ts';
import { recognised, SWALLOWED, type LineRow } from './types.ts';

export interface WeatherState {
  readonly name: string;
  readonly strength: number;
  readonly spec?: ParticleSpec;
}

export const DEFAULT_STRENGTH = 0.6;
export const WEATHER_NONE: WeatherState = Object.freeze({ name: 'none', strength: DEFAULT_STRENGTH });

// Matched on the line without its trailing white space, so no part of the pattern has to give
// back what "\s*$" could take.
const WEATHER = /^TALVANE_(?:WEATHER|SEASON):([A-Za-z]*)(?::([0-9.]+))?(?::(\{.*\}))?$/s;

function strengthOf(field: string | undefined): number {
  if (field === undefined) return DEFAULT_STRENGTH;
  const value = decimal(field);
  return value === null ? DEFAULT_STRENGTH : Math.min(1, Math.max(0.1, value));
}

export function parseWeather(name: string, strengthField: string | undefined, json: string | undefined): WeatherState {
  const lower = name.toLowerCase();
  const strength = strengthOf(strengthField);
  if (lower === 'custom') {
    const object = json === undefined ? undefined : parseWireJson(json);
    return isRecord(object) ? { name: 'custom', strength, spec: normaliseSpec(object) } : WEATHER_NONE;
  }
  return isPresetName(lower) ? { name: lower, strength, spec: WEATHER_PRESETS[lower] } : WEATHER_NONE;
}

export const weatherRow: LineRow = (line) => {
  if (!line.startsWith('TALVANE_WEATHER:') && !line.startsWith('TALVANE_SEASON:')) return null;
  const m = WEATHER.exec(trimLineEnd(line));
  return m ? recognised([{ type: 'SET_WEATHER', weather: parseWeather(m[1], m[2], m[3]) }]) : null;
};

export type FxKind = 'lightning' | 'flash' | 'shake' | 'fireworks' | 'tint' | 'burst';

export interface FxRecord {
  readonly kind: FxKind;
  readonly colour: string;
  readonly amount: number;
  readonly spec: ParticleSpec | null;
  readonly at: number;
}

const FX = /^TALVANE_FX:([A-Za-z]+)(?::([^:{]*))?(?::([^:{]*))?(?::?(\{.*\}))?$/s;

const limitedOr = (field: string | undefined, fallback: number, low: number, high: number) =>
  Math.min(high, Math.max(low, numberOr(field === '' ? undefined : field, fallback)));

export function parseFx(kind: string, a: string | undefined, b: string | undefined, json: string | undefined, at: number): FxRecord | null {
  const colourA = isColour(a) ? a : null;
  switch (kind.toLowerCase()) {
    case 'lightning':
      return { kind: 'lightning', colour: colourA ?? '#f2f6ff', amount: 1, spec: null, at };
    case 'flash':
      return { kind: 'flash', colour: colourA ?? '#eef4ff', amount: 1, spec: null, at };
    case 'shake':
      return { kind: 'shake', colour: '', amount: limitedOr(a, 1, 0.2, 2), spec: null, at };
    case 'fireworks':
      return { kind: 'fireworks', colour: colourA ?? '', amount: 1, spec: null, at };
    case 'tint':
      return colourA === null ? null : { kind: 'tint', colour: colourA, amount: limitedOr(b, 3, 0.5, 30), spec: null, at };
    case 'burst': {
      const object = json === undefined ? undefined : parseWireJson(json);
      if (!isRecord(object)) return null;
      return { kind: 'burst', colour: '', amount: limitedOr(a, 5, 1, 60), spec: normaliseSpec(object), at };
    }
    default:
      return null;
  }
}

/** Always the router's: an effect it cannot play is dropped, never shown as text. */
export const fxRow: LineRow = (line, ctx) => {
  if (!line.startsWith('TALVANE_FX:')) return null;
  const m = FX.exec(trimLineEnd(line));
  const fx = m ? parseFx(m[1], m[2], m[3], m[4], ctx.now) : null;
  return fx ? recognised([{ type: 'PLAY_FX', fx }]) : SWALLOWED;
};
