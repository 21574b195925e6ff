// Draws the answer buttons' numbered labels (a small engraved plaque with the key's digit) for
// the legacy page (images/) and the applet-style grid (tclient/), and writes them as GIFs.
// The pictures are committed; run this again only to change the artwork:
//   tsx tools/make-labels.ts
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

export const LABEL_WIDTH = 22;
export const LABEL_HEIGHT = 14;

// 5×7 digits, one string per row, '#' inked.
const DIGITS: Record<number, string[]> = {
  1: ['..#..', '.##..', '..#..', '..#..', '..#..', '..#..', '.###.'],
  2: ['.###.', '#...#', '....#', '...#.', '..#..', '.#...', '#####'],
  3: ['####.', '....#', '....#', '.###.', '....#', '....#', '####.'],
  4: ['...#.', '..##.', '.#.#.', '#..#.', '#####', '...#.', '...#.'],
  5: ['#####', '#....', '####.', '....#', '....#', '#...#', '.###.'],
  6: ['..##.', '.#...', '#....', '####.', '#...#', '#...#', '.###.'],
  7: ['#####', '....#', '...#.', '..#..', '.#...', '.#...', '.#...'],
  8: ['.###.', '#...#', '#...#', '.###.', '#...#', '#...#', '.###.'],
};

type Rgb = [number, number, number];
export interface LabelStyle {
  border: Rgb;
  fill: Rgb;
  ink: Rgb;
  shine: Rgb;
}

// Index 0 is transparent: the plaque sits on whatever rule the page draws under it.
export function drawLabel(n: number): Uint8Array {
  const w = LABEL_WIDTH;
  const h = LABEL_HEIGHT;
  const px = new Uint8Array(w * h);
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      const corner = (x === 0 || x === w - 1) && (y === 0 || y === h - 1);
      if (corner) continue;
      const edge = x === 0 || x === w - 1 || y === 0 || y === h - 1;
      px[y * w + x] = edge ? 1 : y === 1 ? 4 : 2;
    }
  }
  const glyph = DIGITS[n];
  const ox = Math.floor((w - 5) / 2);
  const oy = Math.floor((h - 7) / 2);
  glyph.forEach((row, gy) => {
    for (let gx = 0; gx < 5; gx++) if (row[gx] === '#') px[(oy + gy) * w + ox + gx] = 3;
  });
  return px;
}

function lzw(indices: Uint8Array, minCodeSize: number): Buffer {
  const clear = 1 << minCodeSize;
  const end = clear + 1;
  const out: number[] = [];
  let bitBuffer = 0;
  let bitCount = 0;
  let codeSize = minCodeSize + 1;
  const emit = (code: number) => {
    bitBuffer |= code << bitCount;
    bitCount += codeSize;
    while (bitCount >= 8) {
      out.push(bitBuffer & 0xff);
      bitBuffer >>>= 8;
      bitCount -= 8;
    }
  };
  let table = new Map<string, number>();
  let next = end + 1;
  const reset = () => {
    table = new Map();
    next = end + 1;
    codeSize = minCodeSize + 1;
  };
  emit(clear);
  let prefix = String(indices[0]);
  for (let i = 1; i < indices.length; i++) {
    const k = indices[i];
    const joined = `${prefix},${k}`;
    if (table.has(joined)) {
      prefix = joined;
      continue;
    }
    emit(prefix.includes(',') ? table.get(prefix)! : Number(prefix));
    if (next < 4096) {
      table.set(joined, next++);
      if (next > 1 << codeSize && codeSize < 12) codeSize++;
    } else {
      emit(clear);
      reset();
    }
    prefix = String(k);
  }
  emit(prefix.includes(',') ? table.get(prefix)! : Number(prefix));
  emit(end);
  if (bitCount > 0) out.push(bitBuffer & 0xff);
  return Buffer.from(out);
}

export function encodeGif(width: number, height: number, indices: Uint8Array, colours: Rgb[]): Buffer {
  const size = 8; // colour table of 8 entries (3 bits)
  const table = Buffer.alloc(size * 3);
  colours.forEach((c, i) => table.set(c, i * 3));
  const header = Buffer.alloc(13);
  header.write('GIF89a', 0, 'ascii');
  header.writeUInt16LE(width, 6);
  header.writeUInt16LE(height, 8);
  header[10] = 0x80 | 0x20 | 0x02; // global table, 3-bit colour resolution, 8 entries
  const gce = Buffer.from([0x21, 0xf9, 0x04, 0x01, 0, 0, 0x00, 0x00]); // index 0 transparent
  const descriptor = Buffer.alloc(10);
  descriptor[0] = 0x2c;
  descriptor.writeUInt16LE(width, 5);
  descriptor.writeUInt16LE(height, 7);
  const minCodeSize = 3;
  const data = lzw(indices, minCodeSize);
  const blocks: Buffer[] = [];
  for (let i = 0; i < data.length; i += 255) {
    const part = data.subarray(i, i + 255);
    blocks.push(Buffer.from([part.length]), part);
  }
  return Buffer.concat([header, table, gce, descriptor, Buffer.from([minCodeSize]), ...blocks, Buffer.from([0, 0x3b])]);
}

const LEGACY: LabelStyle = { border: [0x6b, 0x6b, 0x3a], fill: [0xf4, 0xf0, 0xc8], ink: [0x00, 0x33, 0x00], shine: [0xff, 0xff, 0xee] };
const APPLET: LabelStyle = { border: [0x40, 0x40, 0x40], fill: [0xd4, 0xd0, 0xc8], ink: [0x00, 0x00, 0x80], shine: [0xff, 0xff, 0xff] };

function palette(style: LabelStyle): Rgb[] {
  return [[0, 0, 0], style.border, style.fill, style.ink, style.shine];
}

export function writeLabels(root: string): void {
  for (const [folder, style] of [['images', LEGACY], ['tclient', APPLET]] as const) {
    const dir = join(root, folder);
    mkdirSync(dir, { recursive: true });
    for (let n = 1; n <= 8; n++) {
      writeFileSync(join(dir, `label.${n}.gif`), encodeGif(LABEL_WIDTH, LABEL_HEIGHT, drawLabel(n), palette(style)));
    }
  }
}

if (import.meta.url === `file://${process.argv[1]}`) {
  writeLabels(new URL('../content/public/', import.meta.url).pathname);
}
