// World to screen and back for every map. Screen points are relative to the square's top left,
// y down; world points have y north.
import { ELLIPSES, ellipseValue, isleAt, isles, type RegionNumber } from './places.ts';

export const SMALL_MAP = 280;
export const LARGE_MAP = 680;

export const discRadius = (size: number, large: boolean) => size / 2 - (large ? 26 : 16);

const LN_2401 = Math.log(2401);

/** Whole realm: circle 1500 touches the rim, the centre's lands still get room. */
export const wholeRadiusOf = (d: number, R: number) => (R * Math.log(1 + (1.6 * d) / 125)) / LN_2401;
export const wholeDistanceOf = (r: number, R: number) => (125 * (Math.exp((r / R) * LN_2401) - 1)) / 1.6;

/** The outer edge of circle c (circle c spans 125(c-1) to 125c); its inner edge is that of c - 1. */
export const circleEdgeRadius = (c: number, R: number) => (R * Math.log(1 + 1.6 * Math.max(0, c))) / LN_2401;

/** The screen band of circles from..to: inner edge of `from`, outer edge of `to`. */
export const bandRadii = (from: number, to: number, R: number): [number, number] => [circleEdgeRadius(from - 1, R), circleEdgeRadius(to, R)];

/** Near me: world units the disc's radius spans, fixed while the position is the same. */
export const nearMeSpan = (x: number, y: number) => Math.max(500, 0.35 * Math.hypot(x, y));

export interface MapFrame {
  readonly size: number;
  readonly R: number;
  toScreen(x: number, y: number): [number, number];
  toWorld(px: number, py: number): [number, number];
  /** Whether a screen point can be picked. */
  pickable(px: number, py: number): boolean;
  /** Where the character's dot stands, pulled in to the land or the rim where the map says so. */
  dotAt(x: number, y: number): [number, number];
}

function linear(size: number, R: number, sx: number, sy: number, ox: number, oy: number) {
  const c = size / 2;
  return {
    toScreen: (x: number, y: number): [number, number] => [c + (x - ox) * sx, c - (y - oy) * sy],
    toWorld: (px: number, py: number): [number, number] => [ox + (px - c) / sx, oy - (py - c) / sy],
  };
}

export function wholeRealmFrame(size: number, large: boolean): MapFrame {
  const R = discRadius(size, large);
  const c = size / 2;
  const toScreen = (x: number, y: number): [number, number] => {
    const d = Math.hypot(x, y);
    if (d === 0 || !Number.isFinite(d)) return [c, c];
    const r = wholeRadiusOf(d, R);
    return [c + (r * x) / d, c - (r * y) / d];
  };
  return {
    size,
    R,
    toScreen,
    toWorld: (px, py) => {
      const dx = px - c;
      const dy = c - py;
      const r = Math.hypot(dx, dy);
      if (r === 0) return [0, 0];
      const d = wholeDistanceOf(r, R);
      return [(d * dx) / r, (d * dy) / r];
    },
    pickable: (px, py) => Math.hypot(px - c, py - c) <= R,
    dotAt: (x, y) => {
      const d = Math.hypot(x, y);
      if (d === 0) return [c, c];
      const r = Number.isFinite(d) ? Math.min(wholeRadiusOf(d, R), 0.94 * R) : 0.94 * R;
      return [c + (r * x) / d, c - (r * y) / d];
    },
  };
}

export function nearMeFrame(size: number, large: boolean, x: number, y: number): MapFrame & { span: number } {
  const R = discRadius(size, large);
  const span = nearMeSpan(x, y);
  const s = R / span;
  const c = size / 2;
  const lin = linear(size, R, s, s, x, y);
  return { size, R, span, ...lin, pickable: (px, py) => Math.hypot(px - c, py - c) <= R, dotAt: lin.toScreen };
}

export interface SubRealmFrame extends MapFrame {
  readonly sx: number;
  readonly sy: number;
  readonly ox: number;
  readonly oy: number;
}

/** The scale of a sub-realm map; on the small map the Isles of the West close in on the character's isle. */
export function subRealmFrame(region: Exclude<RegionNumber, 0>, size: number, large: boolean, position?: { x: number; y: number }): SubRealmFrame {
  const R = discRadius(size, large);
  const c = size / 2;
  let sx: number;
  let sy: number;
  let ox = 0;
  let oy = 0;
  switch (region) {
    case 1:
      sx = sy = (0.84 * R) / 3750;
      break;
    case 2:
      sx = sy = (0.92 * R) / 3500;
      break;
    case 3:
      sy = (0.86 * R) / 60;
      sx = 1.8 * sy;
      break;
    case 4:
      sx = sy = (0.84 * R) / 40;
      break;
    case 5:
      sx = sy = (0.86 * R) / 60;
      break;
    case 6: {
      const isle = !large && position ? isleAt(position.x, position.y) : undefined;
      if (isle !== undefined) {
        const it = isles[isle];
        sx = sy = (0.78 * R) / (it.r + 3);
        ox = it.x;
        oy = it.y;
      } else sx = sy = (0.9 * R) / 70;
      break;
    }
    default:
      sx = sy = (0.92 * R) / 40;
  }
  const lin = linear(size, R, sx, sy, ox, oy);
  const pickable = (px: number, py: number) => {
    if (region === 1) return Math.hypot(px - c, py - c) <= 0.84 * R;
    if (region === 2) return Math.hypot(px - c, py - c) <= 0.92 * R;
    const [x, y] = lin.toWorld(px, py);
    const e = ELLIPSES[region];
    return ellipseValue(e.a, e.b, x, y) <= 1;
  };
  const dotAt = (x: number, y: number): [number, number] => {
    if (region === 2) {
      const d = Math.hypot(x, y);
      const rim = 3500;
      if (d > rim) return lin.toScreen((x / d) * rim, (y / d) * rim);
    } else if (region !== 1) {
      const e = ELLIPSES[region];
      const v = ellipseValue(e.a, e.b, x, y);
      if (v > 1) return lin.toScreen(x / Math.sqrt(v), y / Math.sqrt(v));
    }
    return lin.toScreen(x, y);
  };
  return { size, R, sx, sy, ox, oy, ...lin, pickable, dotAt };
}
