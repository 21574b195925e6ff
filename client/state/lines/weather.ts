// The realm's weather and season lines, and its on-screen effects. Neither kind of line ever
// reaches the story, even when it asks for something this client cannot show.
import { ActionType as T } from '../actions.ts';
import { normaliseSpec, presetNamed, type ParticleSpec } from './particles.ts';
import { decimal, isColour, isRecord, numberOr, parseWireJson, trimLineEnd } from './text.ts';
import { recognised, rowOf, SWALLOWED, type LineRow, type Recognised } from './types.ts';

export interface WeatherState {
  readonly name: string;
  readonly strength: number;
  readonly spec?: ParticleSpec;
}

export const DEFAULT_STRENGTH = 0.6;
export const WEATHER_NONE: WeatherState = Object.freeze({ name: 'none', strength: DEFAULT_STRENGTH });

const isAsciiLetter = (c: number) => (c | 32) >= 97 && (c | 32) <= 122;
const isStrengthCode = (c: number) => (c >= 48 && c <= 57) || c === 46; /* . */

/** The end of the run of ASCII letters in `text` from `from`. */
function lettersEnd(text: string, from: number): number {
  let i = from;
  while (i < text.length && isAsciiLetter(text.charCodeAt(i))) i++;
  return i;
}

/** Whether `text` from `from` to its end is `\{.*\}`: a JSON object's braces, at least. */
function isBraced(text: string, from: number): boolean {
  return text.length - from >= 2 && text.charCodeAt(from) === 123 /* { */ && text.charCodeAt(text.length - 1) === 125; /* } */
}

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
  const spec = presetNamed(lower);
  return spec === undefined ? WEATHER_NONE : { name: lower, strength, spec };
}

/**
 * TALVANE_WEATHER:([A-Za-z]*)(?::([0-9.]+))?(?::(\{.*\}))? (or SEASON), on the line without its
 * trailing white space: the name, then a strength, a JSON description or both, each after a colon.
 */
function readWeather(line: string, from: number): Recognised | null {
  const text = trimLineEnd(line);
  const n = text.length;
  // No letter is a colon, and no strength character a colon or a brace: each field is its whole run.
  const nameEnd = lettersEnd(text, from);
  let strength: string | undefined;
  let json: string | undefined;
  let at = nameEnd;
  if (at < n) {
    if (text.charCodeAt(at) !== 58 /* : */) return null;
    if (isStrengthCode(text.charCodeAt(at + 1))) {
      let end = at + 2;
      while (end < n && isStrengthCode(text.charCodeAt(end))) end++;
      strength = text.slice(at + 1, end);
      at = end;
    }
    if (at < n) {
      if (text.charCodeAt(at) !== 58 /* : */ || !isBraced(text, at + 1)) return null;
      json = text.slice(at + 1);
    }
  }
  return recognised([{ type: T.SET_WEATHER, weather: parseWeather(text.slice(from, nameEnd), strength, json) }]);
}

export const weatherRow = rowOf([
  ['WEATHER:', (line) => readWeather(line, 'TALVANE_WEATHER:'.length)],
  ['SEASON:', (line) => readWeather(line, 'TALVANE_SEASON:'.length)],
]);

export type FxKind = 'lightning' | 'flash' | 'shake' | 'fireworks' | 'tint' | 'burst';

export interface FxRecord {
  readonly kind: FxKind;
  readonly colour: string;
  readonly amount: number;
  readonly spec: ParticleSpec | null;
  readonly at: number;
}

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

const FX_PREFIX = 'TALVANE_FX:';

/** The end of the run of characters other than ":" and "{" in `text` from `from`. */
function plainEnd(text: string, from: number): number {
  let i = from;
  for (; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c === 58 /* : */ || c === 123 /* { */) break;
  }
  return i;
}

/**
 * Always the router's: an effect it cannot play is dropped, never shown as text. The form,
 * TALVANE_FX:([A-Za-z]+)(?::([^:{]*))?(?::([^:{]*))?(?::?(\{.*\}))?, is read on the line
 * without its trailing white space: the kind, up to two plain fields after colons, and a JSON
 * description after a colon or straight after the fields. A plain field holds no colon or brace,
 * so each is its whole run, and a field the pattern could skip would leave a colon or a brace
 * that nothing after it takes.
 */
const readFx: LineRow = (line, ctx) => {
  const text = trimLineEnd(line);
  const n = text.length;
  const kindEnd = lettersEnd(text, FX_PREFIX.length);
  if (kindEnd === FX_PREFIX.length) return SWALLOWED;
  let a: string | undefined;
  let b: string | undefined;
  let at = kindEnd;
  if (at < n && text.charCodeAt(at) === 58 /* : */) {
    const end = plainEnd(text, at + 1);
    a = text.slice(at + 1, end);
    at = end;
    if (at < n && text.charCodeAt(at) === 58 /* : */) {
      const second = plainEnd(text, at + 1);
      b = text.slice(at + 1, second);
      at = second;
    }
  }
  let json: string | undefined;
  if (at < n) {
    // The description, with or without a colon before it.
    const open = text.charCodeAt(at) === 58 /* : */ ? at + 1 : at;
    if (!isBraced(text, open)) return SWALLOWED;
    json = text.slice(open);
  }
  const fx = parseFx(text.slice(FX_PREFIX.length, kindEnd), a, b, json, ctx.now);
  return fx ? recognised([{ type: T.PLAY_FX, fx }]) : SWALLOWED;
};

export const fxRow = rowOf([['FX:', readFx]]);
