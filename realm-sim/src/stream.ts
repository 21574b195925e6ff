import { createHash } from 'node:crypto';
import { S, packet } from './protocol.ts';

/** Small, fast, seedable generator: the same seed gives the same story on every machine. */
export function mulberry32(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Words of one to four UTF-8 bytes per character, so that any cut lands inside a character often.
const WORDS = [
  'the', 'road', 'goes', 'ever', 'on', 'Éowyn', 'Númenor', 'Rhûn', 'Andúnië', 'Lórien', 'naïve',
  'ᚠᚢᚦᚨᚱ', 'ᛏᚨᛚᚢᚨᚾᛖ', '→', '✦', '⚔', '🐉', '🌦️', '𝄞', 'dwarf', 'ring', 'gold', 'orc', 'Ëa',
];

/**
 * A story stream of story-line packets of about `bytes` bytes (it ends at the first packet
 * boundary at or after that size), made in pieces so that 10 MB never sits in one string.
 */
export function* storyChunks(seed: number, bytes: number, chunkBytes = 64 * 1024): Generator<Buffer> {
  const rnd = mulberry32(seed);
  let total = 0;
  let parts: string[] = [];
  let partBytes = 0;
  let n = 0;
  while (total < bytes) {
    const count = 1 + Math.floor(rnd() * 14);
    const words: string[] = [];
    for (let i = 0; i < count; i++) words.push(WORDS[Math.floor(rnd() * WORDS.length)]);
    n++;
    const text = n % 97 === 0 ? '' : `${n} ${words.join(' ')}`;
    const p = packet(S.WRITE_LINE, text);
    const len = Buffer.byteLength(p);
    parts.push(p);
    partBytes += len;
    total += len;
    if (partBytes >= chunkBytes) {
      yield Buffer.from(parts.join(''), 'utf8');
      parts = [];
      partBytes = 0;
    }
  }
  if (parts.length > 0) yield Buffer.from(parts.join(''), 'utf8');
}

export function storyDigest(seed: number, bytes: number): { bytes: number; sha256: string } {
  const h = createHash('sha256');
  let n = 0;
  for (const c of storyChunks(seed, bytes)) {
    h.update(c);
    n += c.length;
  }
  return { bytes: n, sha256: h.digest('hex') };
}
