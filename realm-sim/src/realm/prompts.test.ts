import { describe, expect, it } from 'vitest';
import { fights } from './scenes.ts';
import { DUEL_QUESTION, storyBurst } from './prompts.ts';
import type { Character } from './world.ts';

function duelHost(typed: string, cancelled = false) {
  const said: string[] = [];
  const asked: string[] = [];
  const host = {
    character: () => ({ name: 'Ori' }) as Character,
    say: (...lines: string[]) => void said.push(...lines),
    askString: async () => '',
    askButtons: async () => 6,
    askPlayer: async (q: string) => {
      asked.push(q);
      return typed;
    },
    tookCancel: () => cancelled,
    present: () => ['Ori', 'Gimrek', 'Elwing'],
    gold: () => {},
    chat: () => {},
    stats: () => {},
  };
  return { host, said, asked };
}

describe('the duel', () => {
  it.each([
    ['a player in the realm, in any case', ' gimrek ', false, 'You challenge Gimrek to a duel.'],
    ['nobody there', 'Sauron', false, 'There is nobody called "Sauron" here to duel.'],
    ['oneself', 'Ori', false, 'You cannot duel yourself.'],
    ['a cancelled question', '', true, 'You lower your sword.'],
  ])('from the fight menu, with %s', async (_what, typed, cancelled, first) => {
    const s = duelHost(typed, cancelled);
    await fights(s.host);
    expect(s.asked).toEqual([DUEL_QUESTION]);
    expect(s.said[0]).toBe(first);
  });
});

describe('the story burst', () => {
  it.each([
    ['no count', '', 40],
    ['a count', '5', 5],
    ['zero', '0', 1],
    ['too many', '999999', 2000],
    ['a word', 'lots', 40],
  ])('with %s says that many numbered lines, the last ending it', (_what, arg, count) => {
    const lines = storyBurst(arg);
    expect(lines).toHaveLength(count);
    expect(lines[0]).toMatch(new RegExp(`^Burst line 1 of ${count}:`));
    expect(lines.at(-1)).toBe(`Burst line ${count} of ${count}: the burst is over.`);
  });
});
