import { parseHex, type Palette } from './palettes.ts';

type Rgb = [number, number, number];

function channelLinear(c: number): number {
  const s = c / 255;
  return s <= 0.03928 ? s / 12.92 : Math.pow((s + 0.055) / 1.055, 2.4);
}

/** WCAG 2 relative luminance of an sRGB colour. */
export function relativeLuminance([r, g, b]: Rgb): number {
  return 0.2126 * channelLinear(r) + 0.7152 * channelLinear(g) + 0.0722 * channelLinear(b);
}

/** WCAG 2 contrast ratio, 1 to 21. */
export function contrastRatio(a: Rgb, b: Rgb): number {
  const la = relativeLuminance(a);
  const lb = relativeLuminance(b);
  const [hi, lo] = la > lb ? [la, lb] : [lb, la];
  return (hi + 0.05) / (lo + 0.05);
}

function toHex(rgb: Rgb): string {
  return '#' + rgb.map((c) => c.toString(16).padStart(2, '0')).join('');
}

function clamp(c: number): number {
  return Math.min(255, Math.max(0, Math.round(c)));
}

/** Mixes `from` the given share towards `to`, channel by channel. */
export function mixColours(from: string, to: string, share: number): string {
  const a = parseHex(from);
  const b = parseHex(to);
  if (!a || !b) return from;
  return toHex(a.map((c, i) => clamp(c + (b[i] - c) * share)) as Rgb);
}

/**
 * The colour, darkened or lightened just enough to read on the background: mixed 8% at a time
 * towards black (light backgrounds) or white (dark ones), at most 30 times. A colour that is not
 * a hex colour is returned as it came.
 */
export function readableAccent(colour: string, background: string, minimum = 4.5): string {
  const start = parseHex(colour);
  const bg = parseHex(background);
  if (!start || !bg) return colour;
  const target: Rgb = relativeLuminance(bg) > 0.4 ? [0, 0, 0] : [255, 255, 255];
  let rgb: Rgb = start;
  for (let step = 0; step < 30 && contrastRatio(rgb, bg) < minimum; step++) {
    rgb = rgb.map((c, i) => clamp(c + (target[i] - c) * 0.08)) as Rgb;
  }
  return toHex(rgb);
}

export interface AccentPair {
  accent: string;
  glow: string;
}

/** Adapts a card's accent and glow to the palette it is drawn on. */
export function adaptAccentPair(pair: AccentPair, palette: Pick<Palette, 'flat' | 'light' | 'panel'>): AccentPair {
  if (palette.flat) return { accent: readableAccent(pair.accent, '#000000', 7), glow: '#000000' };
  if (!palette.light) return pair;
  const glow = mixColours(pair.accent, palette.panel, 0.84);
  return { accent: readableAccent(pair.accent, glow), glow };
}

/** On light palettes, any colour made readable on the panel; elsewhere unchanged. */
export function readableOnPanel(colour: string, palette: Pick<Palette, 'light' | 'panel'>): string {
  return palette.light ? readableAccent(colour, palette.panel) : colour;
}
