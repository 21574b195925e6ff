// Draws the application's emblem (a gold blade-shaped T in a ring on a dark round ground) at
// the sizes the page, the manifest and the tray use, and writes the PNG and ICO files.
// The pictures are committed; run this again only to change the artwork:
//   tsx tools/make-icons.ts
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname } from 'node:path';
import { deflateSync } from 'node:zlib';

type Rgba = [number, number, number, number];
const ground: Rgba = [21, 26, 40, 255];
const gold: Rgba = [216, 178, 90, 255];
const green: Rgba = [62, 207, 90, 255];

function crc32(bytes: Uint8Array): number {
  let c = ~0;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}

function chunk(type: string, data: Buffer): Buffer {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

export function encodePng(size: number, pixels: Uint8Array): Buffer {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8; // bit depth
  header[9] = 6; // RGBA
  const raw = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y++) {
    raw[y * (size * 4 + 1)] = 0;
    Buffer.from(pixels.subarray(y * size * 4, (y + 1) * size * 4)).copy(raw, y * (size * 4 + 1) + 1);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// Which colour covers the point (x, y) in unit coordinates, or none.
function paint(x: number, y: number, inRealm: boolean): Rgba | undefined {
  const r = Math.hypot(x - 0.5, y - 0.5);
  if (inRealm) {
    const d = Math.hypot(x - 0.8, y - 0.8);
    if (d < 0.13) return green;
    if (d < 0.17) return ground;
  }
  if (r > 0.48) return undefined;
  if (r > 0.415 && r < 0.45) return gold;
  const bar = y > 0.27 && y < 0.34 && x > 0.28 && x < 0.72;
  const stem = x > 0.462 && x < 0.538 && y > 0.27 && y < 0.72;
  const tip = y >= 0.72 && y < 0.8 && Math.abs(x - 0.5) < 0.038 * (1 - (y - 0.72) / 0.08);
  const serifs = (x > 0.28 && x < 0.32 && y > 0.27 && y < 0.4) || (x > 0.68 && x < 0.72 && y > 0.27 && y < 0.4);
  if (bar || stem || tip || serifs) return gold;
  return ground;
}

export function drawEmblem(size: number, inRealm = false): Uint8Array {
  const pixels = new Uint8Array(size * size * 4);
  const samples = 4;
  for (let py = 0; py < size; py++) {
    for (let px = 0; px < size; px++) {
      const sum = [0, 0, 0, 0];
      for (let sy = 0; sy < samples; sy++) {
        for (let sx = 0; sx < samples; sx++) {
          const colour = paint((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size, inRealm);
          if (!colour) continue;
          for (let i = 0; i < 3; i++) sum[i] += colour[i] * colour[3];
          sum[3] += colour[3];
        }
      }
      const n = samples * samples;
      const o = (py * size + px) * 4;
      const alpha = sum[3] / n;
      for (let i = 0; i < 3; i++) pixels[o + i] = alpha ? Math.round(sum[i] / sum[3]) : 0;
      pixels[o + 3] = Math.round(alpha);
    }
  }
  return pixels;
}

// An ICO file whose images are PNGs (valid since Windows Vista; every browser reads it).
export function encodeIco(images: { size: number; png: Buffer }[]): Buffer {
  const header = Buffer.alloc(6 + 16 * images.length);
  header.writeUInt16LE(1, 2);
  header.writeUInt16LE(images.length, 4);
  let offset = header.length;
  images.forEach(({ size, png }, i) => {
    const e = 6 + 16 * i;
    header[e] = size >= 256 ? 0 : size;
    header[e + 1] = size >= 256 ? 0 : size;
    header.writeUInt16LE(1, e + 4);
    header.writeUInt16LE(32, e + 6);
    header.writeUInt32LE(png.length, e + 8);
    header.writeUInt32LE(offset, e + 12);
    offset += png.length;
  });
  return Buffer.concat([header, ...images.map((i) => i.png)]);
}

function write(path: string, data: Buffer) {
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, data);
}

if (process.argv[1]?.endsWith('make-icons.ts')) {
  const png = (size: number, inRealm = false) => encodePng(size, drawEmblem(size, inRealm));
  for (const size of [192, 512]) write(`content/public/icons/icon-${size}.png`, png(size));
  write('content/public/favicon.ico', encodeIco([16, 32, 48].map((size) => ({ size, png: png(size) }))));
  write('host/tray/icons/out-of-realm.png', png(64));
  write('host/tray/icons/in-realm.png', png(64, true));
}
