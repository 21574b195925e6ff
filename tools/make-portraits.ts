// Paints the demonstration site's monster portraits (the pictures story cards show in place of an
// emblem) and writes them as WebP under content/public/images/monsters/, named by picture key.
// Each portrait is a stack of soft shapes over a lit ground, painted at 200 × 200 (the largest
// size a card shows it) and encoded lossy with cwebp.
// The pictures are committed; run this again only to change the artwork (needs cwebp, from the
// Debian package "webp"):
//   tsx tools/make-portraits.ts
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { encodePng } from './make-icons.ts';

export const PORTRAIT_SIZE = 200;

type Rgb = [number, number, number];
type Point = [number, number];

/** A layer of a portrait, in unit coordinates (0–1, y down). `soft` widens the edge. */
export type Layer =
  | { ground: [Rgb, Rgb]; at: Point; reach: number }
  | { ellipse: Point; r: Point; colour: Rgb; alpha?: number; soft?: number }
  | { polygon: Point[]; colour: Rgb; alpha?: number; soft?: number }
  | { glow: Point; r: number; colour: Rgb; alpha?: number };

const hex = (h: string): Rgb => [parseInt(h.slice(1, 3), 16), parseInt(h.slice(3, 5), 16), parseInt(h.slice(5, 7), 16)];

// Signed distance (negative inside) from p to a polygon, in the polygon's units.
function polygonDistance(px: number, py: number, pts: Point[]): number {
  let best = Infinity;
  let inside = false;
  for (let i = 0, j = pts.length - 1; i < pts.length; j = i++) {
    const [ax, ay] = pts[j];
    const [bx, by] = pts[i];
    const ex = bx - ax;
    const ey = by - ay;
    const t = Math.max(0, Math.min(1, ((px - ax) * ex + (py - ay) * ey) / (ex * ex + ey * ey || 1)));
    best = Math.min(best, Math.hypot(px - (ax + ex * t), py - (ay + ey * t)));
    if (ay > py !== by > py && px < ((bx - ax) * (py - ay)) / (by - ay) + ax) inside = !inside;
  }
  return inside ? -best : best;
}

const clamp01 = (v: number) => Math.max(0, Math.min(1, v));

/** How much of layer `layer` covers the point (x, y), and with what colour. */
function cover(layer: Layer, x: number, y: number, pixel: number): { colour: Rgb; amount: number } {
  if ('ground' in layer) {
    const t = clamp01(Math.hypot(x - layer.at[0], y - layer.at[1]) / layer.reach);
    const [a, b] = layer.ground;
    return { colour: [a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t], amount: 1 };
  }
  if ('glow' in layer) {
    const d = Math.hypot(x - layer.glow[0], y - layer.glow[1]) / layer.r;
    return { colour: layer.colour, amount: (layer.alpha ?? 1) * Math.exp(-3 * d * d) };
  }
  const soft = Math.max(pixel, layer.soft ?? 0);
  let d: number;
  if ('ellipse' in layer) {
    const [rx, ry] = layer.r;
    d = (Math.hypot((x - layer.ellipse[0]) / rx, (y - layer.ellipse[1]) / ry) - 1) * Math.min(rx, ry);
  } else {
    d = polygonDistance(x, y, layer.polygon);
  }
  return { colour: layer.colour, amount: (layer.alpha ?? 1) * clamp01(0.5 - d / soft) };
}

/** Paints the layers into RGBA pixels, `size` × `size`, fully opaque. */
export function paint(layers: readonly Layer[], size = PORTRAIT_SIZE): Uint8Array {
  const pixels = new Uint8Array(size * size * 4);
  const pixel = 1 / size;
  for (let py = 0; py < size; py++) {
    for (let px = 0; px < size; px++) {
      const x = (px + 0.5) / size;
      const y = (py + 0.5) / size;
      let c: Rgb = [0, 0, 0];
      for (const layer of layers) {
        const { colour, amount } = cover(layer, x, y, pixel);
        if (amount <= 0) continue;
        c = [c[0] + (colour[0] - c[0]) * amount, c[1] + (colour[1] - c[1]) * amount, c[2] + (colour[2] - c[2]) * amount];
      }
      const o = (py * size + px) * 4;
      pixels[o] = Math.round(c[0]);
      pixels[o + 1] = Math.round(c[1]);
      pixels[o + 2] = Math.round(c[2]);
      pixels[o + 3] = 255;
    }
  }
  return pixels;
}

const mist = (y: number, colour: Rgb): Layer[] =>
  [0.15, 0.45, 0.8].map((x, i) => ({ ellipse: [x, y + (i % 2) * 0.03] as Point, r: [0.3, 0.06] as Point, colour, alpha: 0.35, soft: 0.06 }));

/** The portraits by picture key. */
export const PORTRAITS: Record<string, Layer[]> = {
  // A pale, hooded dead king in his barrow: a gold circlet, cold eyes, mist at his feet.
  'a-barrow-wight': [
    { ground: [hex('#2a3a44'), hex('#06090c')], at: [0.5, 0.1], reach: 0.95 },
    { polygon: [[0, 1], [0, 0.82], [0.25, 0.72], [0.5, 0.69], [0.75, 0.72], [1, 0.8], [1, 1]], colour: hex('#141c18') },
    { glow: [0.5, 0.42], r: 0.42, colour: hex('#8fb8c8'), alpha: 0.25 },
    { polygon: [[0.2, 1], [0.27, 0.5], [0.34, 0.27], [0.5, 0.15], [0.66, 0.27], [0.73, 0.5], [0.8, 1]], colour: hex('#b8c6cc'), soft: 0.02 },
    { polygon: [[0.3, 1], [0.36, 0.56], [0.5, 0.5], [0.64, 0.56], [0.7, 1]], colour: hex('#8a9aa2'), alpha: 0.8, soft: 0.03 },
    { ellipse: [0.5, 0.39], r: [0.12, 0.15], colour: hex('#0a0e12'), soft: 0.02 },
    { polygon: [[0.36, 0.28], [0.64, 0.28], [0.63, 0.31], [0.37, 0.31]], colour: hex('#d8b05a'), soft: 0.01 },
    { polygon: [[0.47, 0.28], [0.5, 0.22], [0.53, 0.28]], colour: hex('#e8c870'), soft: 0.01 },
    { glow: [0.45, 0.38], r: 0.05, colour: hex('#c8f4ff'), alpha: 0.95 },
    { glow: [0.55, 0.38], r: 0.05, colour: hex('#c8f4ff'), alpha: 0.95 },
    { ellipse: [0.45, 0.38], r: [0.014, 0.01], colour: hex('#ffffff') },
    { ellipse: [0.55, 0.38], r: [0.014, 0.01], colour: hex('#ffffff') },
    { polygon: [[0.4, 0.78], [0.43, 0.7], [0.46, 0.78], [0.44, 0.86]], colour: hex('#d0dade'), alpha: 0.7, soft: 0.02 },
    ...mist(0.9, hex('#9fb4bc')),
  ],
  // The lord of the Nazgûl: a spiked steel crown over a hood with nothing in it but two embers.
  'the-witch-king-of-angmar': [
    { ground: [hex('#5a1a10'), hex('#0c0404')], at: [0.5, 0.95], reach: 0.9 },
    { glow: [0.5, 0.95], r: 0.6, colour: hex('#ff6a2a'), alpha: 0.35 },
    { polygon: [[0.1, 1], [0.22, 0.55], [0.32, 0.3], [0.5, 0.2], [0.68, 0.3], [0.78, 0.55], [0.9, 1]], colour: hex('#07070a'), soft: 0.015 },
    { polygon: [[0.36, 0.32], [0.38, 0.12], [0.43, 0.26], [0.47, 0.06], [0.5, 0.24], [0.53, 0.06], [0.57, 0.26], [0.62, 0.12], [0.64, 0.32]], colour: hex('#9aa0ac'), soft: 0.008 },
    { polygon: [[0.35, 0.3], [0.65, 0.3], [0.64, 0.35], [0.36, 0.35]], colour: hex('#c8ccd4'), soft: 0.008 },
    { ellipse: [0.5, 0.46], r: [0.11, 0.13], colour: hex('#000000'), soft: 0.03 },
    { glow: [0.455, 0.45], r: 0.045, colour: hex('#ff4a1a'), alpha: 0.95 },
    { glow: [0.545, 0.45], r: 0.045, colour: hex('#ff4a1a'), alpha: 0.95 },
    { ellipse: [0.455, 0.45], r: [0.012, 0.008], colour: hex('#ffd080') },
    { ellipse: [0.545, 0.45], r: [0.012, 0.008], colour: hex('#ffd080') },
    { polygon: [[0.3, 1], [0.4, 0.62], [0.5, 0.58], [0.6, 0.62], [0.7, 1]], colour: hex('#15151c'), soft: 0.02 },
    { polygon: [[0.62, 1], [0.7, 0.6], [0.73, 0.6], [0.67, 1]], colour: hex('#b0b6c0'), alpha: 0.85, soft: 0.006 },
  ],
};

/** Writes every portrait as `{key}.webp` under `dir`, through cwebp. */
export function writePortraits(dir: string): string[] {
  mkdirSync(dir, { recursive: true });
  const scratch = mkdtempSync(join(tmpdir(), 'portraits-'));
  try {
    return Object.entries(PORTRAITS).map(([key, layers]) => {
      const png = join(scratch, `${key}.png`);
      writeFileSync(png, encodePng(PORTRAIT_SIZE, paint(layers)));
      const out = join(dir, `${key}.webp`);
      execFileSync('cwebp', ['-quiet', '-q', '82', '-m', '6', '-metadata', 'none', png, '-o', out]);
      return out;
    });
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  const dir = fileURLToPath(new URL('../content/public/images/monsters/', import.meta.url));
  for (const file of writePortraits(dir)) console.log(file);
}
