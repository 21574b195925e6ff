// A story burst in Chromium, in each style: the screen's live region says the newest few lines
// about once a second, ending on the burst's last line, while the story lists stay quiet.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startRealmSim } from '../../../realm-sim/src/index.ts';
import { C, buttons, line } from '../../../realm-sim/src/protocol.ts';
import { DESKTOP, answer, ensureClientBuilt, openClient, waitForStory } from '../screen/play.ts';
import { STYLES } from './a11y.ts';

type Sim = Awaited<ReturnType<typeof startRealmSim>>;

const PIECES = 40;
const LINES_PER_PIECE = 25;
const LAST = 'The last echo fades.';

// The burst starts when the page answers, so a slow page load cannot eat into it.
function burst() {
  const pieces = Array.from({ length: PIECES }, (_, p) => [
    { send: Array.from({ length: LINES_PER_PIECE }, (_, i) => line(`Echo ${p * LINES_PER_PIECE + i} rolls through the hall.`)).join('') },
    { wait: 100 },
  ]).flat();
  return {
    script: [
      { send: buttons(['Listen', '', '', '', '', '', '', '']) },
      { expect: { code: C.RESPONSE, field: /^0$/ } },
      ...pieces,
      { send: line(LAST) },
      { wait: 60_000 },
    ],
  };
}

interface Said {
  t: number;
  text: string;
}

describe('the story announcer in a burst', () => {
  let sim: Sim;

  beforeAll(async () => {
    ensureClientBuilt();
    sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
  });
  afterAll(async () => {
    await sim?.close();
  });

  it.each(STYLES)('%s', async (style) => {
    sim.setScenario(burst());
    const client = await openClient(sim.httpOrigin, style, DESKTOP);
    const { page } = client;
    try {
      await page.locator('.story-announcer').waitFor({ state: 'attached', timeout: 15_000 });
      await page.evaluate(() => {
        const region = document.querySelector('.story-announcer')!;
        const said: Said[] = [];
        (window as unknown as { __said: Said[] }).__said = said;
        new MutationObserver((records) => {
          for (const r of records) for (const n of r.addedNodes) said.push({ t: performance.now(), text: n.textContent ?? '' });
        }).observe(region, { childList: true });
      });
      await answer(page, style, 'Listen');
      await waitForStory(page, LAST, 30_000);
      // The last announcement may wait out the rest of its second.
      await page.waitForFunction((last) => (window as unknown as { __said: Said[] }).__said.some((s) => s.text.endsWith(last)), LAST, { timeout: 5_000 });
      const said = await page.evaluate(() => (window as unknown as { __said: Said[] }).__said);
      const kept = await page.locator('.story-announcer > *').count();
      const liveLists = await page.locator('[role="log"][aria-label="Story"]:not([aria-live="off"])').count();

      // Each announcement holds the newest lines since the one before, so the last ends the burst.
      expect(said.at(-1)?.text).toMatch(/(^|\n)The last echo fades\.$/);
      expect(said.map((s) => s.text).join('\n')).toContain('Echo 999 rolls through the hall.');
      // A thousand lines are said as a handful of announcements, each of at most three lines.
      expect(said.length).toBeLessThan(PIECES / 2);
      for (const s of said) expect(s.text.split('\n').length).toBeLessThanOrEqual(3);
      for (const s of said) expect(s.text).toMatch(/^(Echo \d+ rolls through the hall\.|The last echo fades\.)(\n|$)/);
      // Never two within a second (timers do not fire early, so this holds on a slow machine).
      const gaps = said.slice(1).map((s, i) => s.t - said[i].t);
      for (const gap of gaps) expect(gap).toBeGreaterThanOrEqual(990);
      expect(kept).toBeLessThanOrEqual(3);
      expect(liveLists).toBe(0);
    } finally {
      await client.close();
    }
  });
});
