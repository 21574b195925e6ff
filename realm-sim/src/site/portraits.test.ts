import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { PORTRAITS, PORTRAIT_SIZE } from '../../../tools/make-portraits.ts';
import { LISTED_WITHOUT_PICTURE, PORTRAIT_SLUGS, PORTRAIT_SLUGS_AHEAD } from './portraits.ts';

const monsters = new URL('../../../content/public/images/monsters/', import.meta.url);

/** Width and height of a WebP file (lossy, lossless or extended), or null when it is not one. */
function webpSize(file: Buffer): [number, number] | null {
  if (file.toString('ascii', 0, 4) !== 'RIFF' || file.toString('ascii', 8, 12) !== 'WEBP') return null;
  if (file.readUInt32LE(4) + 8 !== file.length) return null;
  const chunk = file.toString('ascii', 12, 16);
  if (chunk === 'VP8 ' && file.readUIntBE(23, 3) === 0x9d012a) return [file.readUInt16LE(26) & 0x3fff, file.readUInt16LE(28) & 0x3fff];
  if (chunk === 'VP8L' && file[20] === 0x2f) {
    const bits = file.readUInt32LE(21);
    return [(bits & 0x3fff) + 1, ((bits >>> 14) & 0x3fff) + 1];
  }
  if (chunk === 'VP8X') return [file.readUIntLE(24, 3) + 1, file.readUIntLE(27, 3) + 1];
  return null;
}

describe("the demonstration site's portraits", () => {
  it('are a WebP picture at card size for every listed key but the one left missing', () => {
    for (const slug of PORTRAIT_SLUGS_AHEAD) {
      const file = new URL(`${slug}.webp`, monsters);
      if (slug === LISTED_WITHOUT_PICTURE) {
        expect(existsSync(file), slug).toBe(false);
        continue;
      }
      expect(webpSize(readFileSync(file)), slug).toEqual([PORTRAIT_SIZE, PORTRAIT_SIZE]);
    }
  });

  it('are all listed, and all drawn by the generator', () => {
    const files = readdirSync(monsters).map((f) => f.replace(/\.webp$/, ''));
    expect(files.sort()).toEqual([...PORTRAIT_SLUGS].sort());
    expect(Object.keys(PORTRAITS).sort()).toEqual(files);
  });

  it.each<[string, Buffer]>([
    ['a PNG', Buffer.from('89504e470d0a1a0a0000000d49484452', 'hex')],
    ['a RIFF of another kind', Buffer.from('RIFF\x04\x00\x00\x00WAVE', 'latin1')],
    ['a cut WebP', Buffer.from('RIFF\xff\x00\x00\x00WEBPVP8 ', 'latin1')],
  ])('the size check refuses %s', (_, file) => {
    expect(webpSize(file)).toBeNull();
  });
});
