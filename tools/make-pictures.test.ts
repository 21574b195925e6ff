import { mkdtempSync, readFileSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { writePictures } from './make-pictures.ts';

const content = new URL('../content/public/', import.meta.url).pathname;

function filesUnder(root: string, dir = ''): string[] {
  return readdirSync(join(root, dir), { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? filesUnder(root, join(dir, e.name)) : [join(dir, e.name)],
  );
}

describe('the character pictures', () => {
  it('are committed exactly as the generator draws them', () => {
    const scratch = mkdtempSync(join(tmpdir(), 'pictures-'));
    writePictures(scratch);
    const drawn = filesUnder(scratch);
    for (const path of drawn) expect(readFileSync(join(content, path)).equals(readFileSync(join(scratch, path))), path).toBe(true);
  });

  it('cover every name the panels ask for', () => {
    const wanted = [
      ...['shield', 'sword', 'quicksilver', 'mana', 'level', 'gold', 'gems', 'tokens'].map((n) => `images/${n}.gif`),
      ...['shield', 'sword', 'quicksilver', 'mana', 'gold', 'level', 'gems'].map((n) => `tclient/${n}.gif`),
      ...['cloak', 'blessing', 'crown', 'palantir', 'ring', 'virgin'].flatMap((r) =>
        ['Yes', 'No'].flatMap((w) => [`images/modern/equipment/${r}.${w}.png`, `images/classic/equipment/${r}.${w}.gif`, `tclient/${r}.${w}.gif`]),
      ),
    ];
    const present = new Set(filesUnder(content));
    expect(wanted.filter((p) => !present.has(p))).toEqual([]);
  });
});
