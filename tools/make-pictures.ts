// Draws the character panels' pictures (energies, goods and relics) as small pixel-art icons:
// GIFs for the legacy page (images/, and images/classic/equipment/), PNGs for the modern
// equipment set (images/modern/equipment/) and larger GIFs for the applet-style grid (tclient/).
// A relic not carried is the same shape in greys, so "No" reads at a glance.
// The pictures are committed; run this again only to change the artwork:
//   tsx tools/make-pictures.ts
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { encodeGif } from './make-labels.ts';
import { encodePng } from './make-icons.ts';

type Rgb = [number, number, number];

// 16×16, one string per row: '.' clear, 'a' outline, 'b' body, 'c' shine.
export const SHAPES: Record<string, { rows: string[]; colours: [Rgb, Rgb, Rgb] }> = {
  shield: {
    colours: [[0x1f, 0x2f, 0x5c], [0x59, 0x8c, 0xe6], [0xcf, 0xe0, 0xff]],
    rows: ['................', '..aaaaaaaaaaaa..', '..abbbbbbbbbba..', '..acbbbbbbbbba..', '..acbbbbbbbbba..', '..acbbbbbbbbba..', '..abbbbbbbbbba..', '..abbbbbbbbbba..', '...abbbbbbbba...', '...abbbbbbbba...', '....abbbbbba....', '....abbbbbba....', '.....abbbba.....', '......abba......', '.......aa.......', '................'],
  },
  sword: {
    colours: [[0x3a, 0x2a, 0x10], [0xc8, 0xcc, 0xd4], [0xff, 0xff, 0xff]],
    rows: ['..............aa', '.............acb', '............acba', '...........acba.', '..........acba..', '.........acba...', '........acba....', '.......acba.....', '......acba......', '..a..acba.......', '..aaacba........', '...aaba.........', '...aaa..........', '..aa.aa.........', '.aa.............', '.a..............'],
  },
  quicksilver: {
    colours: [[0x15, 0x4d, 0x46], [0x2e, 0xb3, 0xa3], [0xd8, 0xff, 0xfa]],
    rows: ['.......a........', '.......a........', '......aba.......', '......aba.......', '.....abbba......', '.....abbba......', '....abbbbba.....', '...abcbbbbba....', '...acbbbbbba....', '..abcbbbbbbba...', '..abcbbbbbbba...', '..abbbbbbbbba...', '...abbbbbbba....', '....abbbbba.....', '.....aaaaa......', '................'],
  },
  mana: {
    colours: [[0x2a, 0x1a, 0x5c], [0x85, 0x61, 0xdb], [0xf0, 0xe0, 0xff]],
    rows: ['.......c........', '.......c........', '...c..aba..c....', '....cabbbac.....', '.....abcba......', '.ccaabcccbaacc..', '.....abcba......', '....cabbbac.....', '...c..aba..c....', '.......c........', '.......a........', '.......a........', '.......a........', '.......a........', '.......a........', '................'],
  },
  level: {
    colours: [[0x5c, 0x44, 0x10], [0xd9, 0xb0, 0x4d], [0xff, 0xf0, 0xc0]],
    rows: ['................', '..aaaaaaaaaaaa..', '..acbbbbbbbbba..', '..acbbbbbbbbba..', '...abbbbbbbba...', '...abbbbbbbba...', '....abbbbbba....', '.....abbbba.....', '......abba......', '.......ba.......', '.......ba.......', '......abba......', '.....abbbba.....', '....aaaaaaaa....', '....abbbbbba....', '....aaaaaaaa....'],
  },
  gold: {
    colours: [[0x6b, 0x4e, 0x00], [0xe6, 0xb8, 0x2e], [0xff, 0xf3, 0xb0]],
    rows: ['................', '................', '................', '.....aaaaaa.....', '...aaccbbbbaa...', '..abcbbbbbbbba..', '..abbbbbbbbbba..', '..aaabbbbbbaaa..', '..abbaaaaaabba..', '..abcbbbbbbbba..', '..abbbbbbbbbba..', '..aaabbbbbbaaa..', '....aaaaaaaa....', '................', '................', '................'],
  },
  gems: {
    colours: [[0x12, 0x4a, 0x66], [0x66, 0xcc, 0xf2], [0xe6, 0xfa, 0xff]],
    rows: ['................', '................', '....aaaaaaaa....', '...acccbbbbba...', '..acccbbbbbbba..', '.aaaaaaaaaaaaaa.', '.abccbbbbbbbbba.', '..abcbbbbbbbba..', '...abcbbbbbba...', '....abbbbbba....', '.....abbbba.....', '......abba......', '.......aa.......', '................', '................', '................'],
  },
  tokens: {
    colours: [[0x4b, 0x34, 0x70], [0xc9, 0xa7, 0xf0], [0xff, 0xf0, 0xff]],
    rows: ['................', '.....aaaaaa.....', '...aabbbbbbaa...', '..abbbbbbbbbba..', '..abbcaaaacbba..', '.abbcabbbbacbba.', '.abbabbccbbabba.', '.abbabcbbcbabba.', '.abbabcbbcbabba.', '.abbabbccbbabba.', '.abbcabbbbacbba.', '..abbcaaaacbba..', '..abbbbbbbbbba..', '...aabbbbbbaa...', '.....aaaaaa.....', '................'],
  },
  cloak: {
    colours: [[0x1e, 0x30, 0x1e], [0x3f, 0x7a, 0x4a], [0xa8, 0xd8, 0xa0]],
    rows: ['......aaaa......', '.....abbbba.....', '....abbccbba....', '....abcaacba....', '...abba..abba...', '...abba..abba...', '..abbbaaaabbba..', '..abbbbbbbbbba..', '..abcbbbbbbbba..', '.abcbbbbbbbbbba.', '.abcbbbbbbbbbba.', '.abbbbbbbbbbbba.', 'abbbbbbbbbbbbbba', 'abbbbbbbbbbbbbba', 'aaaaaaaaaaaaaaaa', '................'],
  },
  blessing: {
    colours: [[0x6b, 0x5a, 0x20], [0xf5, 0xe6, 0xa8], [0xff, 0xff, 0xff]],
    rows: ['................', '.aa..........aa.', 'abca........acba', 'abcba......abcba', 'abbcba....abcbba', '.abbcbaaaabcbba.', '.abbbbabbabbbba.', '..abbbbaabbbba..', '..abbbba.abbbba.', '...abbba.abbba..', '...abba...abba..', '....aba...aba...', '....aa.....aa...', '................', '................', '................'],
  },
  crown: {
    colours: [[0x6b, 0x4e, 0x00], [0xe6, 0xb8, 0x2e], [0xff, 0x60, 0x60]],
    rows: ['................', '................', '..a....a....a...', '.aba..aba..aba..', '.abba.aba.abba..', '.abbbaabaabbba..', '.abbbbbbbbbbba..', '.abcbbbcbbbcba..', '.abbbbbbbbbbba..', '.abbbbbbbbbbba..', '.aaaaaaaaaaaaa..', '.abbbbbbbbbbba..', '.aaaaaaaaaaaaa..', '................', '................', '................'],
  },
  palantir: {
    colours: [[0x10, 0x14, 0x30], [0x4a, 0x5a, 0xa0], [0xd0, 0xe0, 0xff]],
    rows: ['................', '.....aaaaaa.....', '...aabbbbbbaa...', '..abccbbbbbbba..', '..abcbbbbbbbba..', '.abcbbbbbbbbbba.', '.abbbbbbbbbbbba.', '.abbbbbbbbbbbba.', '.abbbbbbbbbbbba.', '..abbbbbbbbbba..', '..abbbbbbbbbba..', '...aabbbbbbaa...', '.....aaaaaa.....', '....aaaaaaaa....', '...aaaaaaaaaa...', '................'],
  },
  ring: {
    colours: [[0x6b, 0x4e, 0x00], [0xe6, 0xb8, 0x2e], [0xff, 0x9a, 0x30]],
    rows: ['................', '................', '.....aaaaaa.....', '...aabbbbbbaa...', '..abbcaaaacbba..', '..abca....acba..', '.abba......abba.', '.abba......abba.', '.abba......abba.', '.abba......abba.', '..abca....acba..', '..abbcaaaacbba..', '...aabbbbbbaa...', '.....aaaaaa.....', '................', '................'],
  },
  virgin: {
    colours: [[0x5a, 0x20, 0x40], [0xe8, 0x9a, 0xc0], [0xff, 0xe8, 0xf4]],
    rows: ['................', '......aaaa......', '.....abbbba.....', '....abccbbba....', '....abcbbbba....', '....abbbbbba....', '.....abbbba.....', '......aaaa......', '.......ab.......', '....aaaabaaaa...', '.......ab.......', '.......ab.......', '......aabaa.....', '.....a.....a....', '................', '................'],
  },
};

const grey = ([r, g, b]: Rgb): Rgb => {
  const l = Math.round(0.3 * r + 0.59 * g + 0.11 * b);
  const v = Math.round(96 + l * 0.45);
  return [v, v, v];
};

/** The shape's palette indices (0 clear, 1..3 as the letters), scaled by a whole factor. */
export function drawShape(name: string, scale: number): { size: number; indices: Uint8Array } {
  const { rows } = SHAPES[name];
  const size = 16 * scale;
  const indices = new Uint8Array(size * size);
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const ch = rows[Math.floor(y / scale)][Math.floor(x / scale)];
      indices[y * size + x] = ch === 'a' ? 1 : ch === 'b' ? 2 : ch === 'c' ? 3 : 0;
    }
  }
  return { size, indices };
}

function gif(name: string, scale: number, carried = true): Buffer {
  const { size, indices } = drawShape(name, scale);
  const colours = SHAPES[name].colours.map((c) => (carried ? c : grey(c)));
  return encodeGif(size, size, indices, [[0, 0, 0], ...colours]);
}

function png(name: string, scale: number, carried: boolean): Buffer {
  const { size, indices } = drawShape(name, scale);
  const colours = SHAPES[name].colours.map((c) => (carried ? c : grey(c)));
  const rgba = new Uint8Array(size * size * 4);
  indices.forEach((i, at) => {
    if (i === 0) return;
    rgba.set([...colours[i - 1], carried ? 255 : 160], at * 4);
  });
  return encodePng(size, rgba);
}

export const LEGACY_PICTURES = ['shield', 'sword', 'quicksilver', 'mana', 'level', 'gold', 'gems', 'tokens'];
export const APPLET_PICTURES = ['shield', 'sword', 'quicksilver', 'mana', 'gold', 'level', 'gems'];
export const RELIC_PICTURES = ['cloak', 'blessing', 'crown', 'palantir', 'ring', 'virgin'];

export function writePictures(root: string): void {
  const put = (path: string, data: Buffer) => {
    mkdirSync(join(root, path, '..'), { recursive: true });
    writeFileSync(join(root, path), data);
  };
  for (const name of LEGACY_PICTURES) put(`images/${name}.gif`, gif(name, 1));
  for (const name of APPLET_PICTURES) put(`tclient/${name}.gif`, gif(name, 2));
  for (const relic of RELIC_PICTURES) {
    for (const [word, carried] of [['Yes', true], ['No', false]] as const) {
      put(`images/classic/equipment/${relic}.${word}.gif`, gif(relic, 2, carried));
      put(`images/modern/equipment/${relic}.${word}.png`, png(relic, 2, carried));
      put(`tclient/${relic}.${word}.gif`, gif(relic, 3, carried));
    }
  }
}

if (import.meta.url === `file://${process.argv[1]}`) {
  writePictures(new URL('../content/public/', import.meta.url).pathname);
}
