import { describe, expect, it } from 'vitest';
import { encounters, fights, FIGHT_MENU, forge, games, riddle, smokeMillis, type SceneHost } from './scenes.ts';
import type { Character } from './world.ts';

/** A host that answers from a script and records what the scene said and asked. */
function scripted(answers: (string | number)[], cancelled = false) {
  const said: string[] = [];
  const asked: string[] = [];
  const buttons: string[][] = [];
  const c = { name: 'Ori', gold: 100, exp: 0, level: 1, gems: 0, energy: 10, maxEnergy: 10 } as unknown as Character;
  const host: SceneHost = {
    character: () => c,
    say: (...lines) => void said.push(...lines),
    askString: async (q) => {
      asked.push(q);
      return String(answers.shift() ?? '');
    },
    askButtons: async (labels) => {
      buttons.push(labels);
      return Number(answers.shift() ?? 7);
    },
    tookCancel: () => cancelled,
    gold: (n) => void (c.gold += n),
    chat: () => {},
    stats: () => {},
  };
  return { host, said, asked, buttons, c };
}

describe('the demonstration scenes', () => {
  // A client that draws a one-line card hides the next plain line: the realm's own telling of it.
  it.each(FIGHT_MENU.map((label, i) => [label, i] as const).filter(([label]) => label !== '' && label !== 'Back'))(
    'the fight menu\'s %s follows each one-line card with its plain telling',
    async (_, choice) => {
      const s = scripted([choice, '5']);
      await fights(s.host);
      s.said.forEach((line, i) => {
        if (!line.startsWith('TALVANE_CARD_ONE|')) return;
        const next = s.said[i + 1] ?? '';
        expect(next, line).not.toBe('');
        expect(next.startsWith('TALVANE_'), line).toBe(false);
      });
    },
  );

  it('asks the riddle itself, not a question about it', async () => {
    const s = scripted(['a mountain']);
    await riddle(s.host);
    expect(s.said[0]).toBe('TALVANE_RIDDLE:60');
    expect(s.asked[0]).toMatch(/^What has roots/);
    expect(s.said).toContain('Right you are: a mountain!');
  });

  it('sends smoke targets a puff can reach and growth times from the clock', async () => {
    const s = scripted([1, '60', '45', '75']);
    await games(s.host, { count: 0 });
    const lines = s.said.filter((l) => l.startsWith('TALVANE_SMOKE:'));
    expect(lines).toHaveLength(3);
    for (const l of lines) {
      const [, , , , target, millis] = l.split(':').map(Number);
      expect(target).toBeGreaterThanOrEqual(0);
      expect(target).toBeLessThanOrEqual(100);
      expect(millis).toBeGreaterThanOrEqual(1250);
      expect(millis).toBeLessThanOrEqual(1750);
    }
    expect(s.asked.every((q) => /The best ring is near \d+\./.test(q))).toBe(true);
    expect([smokeMillis(0), smokeMillis(500), smokeMillis(501)]).toEqual([1250, 1750, 1250]);
  });

  it('names the stakes in the wager question and pays a blackjack three to two', async () => {
    // First hand stands on 17 and loses; the second is a blackjack.
    const s = scripted([0, '50', 1, 0, '40', 1]);
    await games(s.host, { count: 0 });
    expect(s.asked[0]).toBe('How much will you wager? (10 to 100 gold)');
    const done = s.said.filter((l) => l.startsWith('TALVANE_BJ|') && l.includes('|done|'));
    expect(done.map((l) => l.split('|')[8])).toEqual(['lose', 'blackjack']);
    expect(done[1].split('|')[9]).toBe('100');
    expect(s.said).toContain('TALVANE_BJ_END');
  });

  it('offers forge buttons named like its pieces, and Cancel', async () => {
    const s = scripted([7]);
    await forge(s.host);
    const pieces = s.said[0].split('|').slice(1).map((p) => p.split('~')[0]);
    expect(pieces.every((p) => s.buttons[0].includes(p))).toBe(true);
    expect(s.buttons[0]).toContain('Cancel');
  });

  it('lets the map fragment be answered with buttons', async () => {
    const s = scripted([2, 0]);
    await encounters(s.host);
    expect(s.said[0]).toMatch(/^TALVANE_ENCOUNTER:fragment:/);
    expect(s.buttons[1].filter((b) => b !== '').length).toBeGreaterThan(0);
    expect(s.asked).toEqual([]);
  });
});
