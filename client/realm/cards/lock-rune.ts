// A word's rune on the dwarf's lock: three strokes that follow from the word alone, so a dial
// shows the same mark for the same word on every machine.

export interface RuneStroke {
  x1: number;
  y1: number;
  x2: number;
  y2: number;
}

const ROWS: readonly [number, number][] = [
  [4, 18],
  [18, 18],
  [18, 32],
];

export function runeHash(word: string): number {
  let h = 0;
  for (let i = 0; i < word.length; i++) h = (Math.imul(h, 31) + word.charCodeAt(i)) >>> 0;
  return h;
}

export function runeStrokes(word: string): RuneStroke[] {
  const h = runeHash(word);
  return ROWS.map(([y1, y2], k) => {
    const r = (h >>> (5 * k)) % 32;
    return { x1: 6 + (r % 3) * 9, y1, x2: 6 + (Math.floor(r / 4) % 3) * 9, y2 };
  });
}
