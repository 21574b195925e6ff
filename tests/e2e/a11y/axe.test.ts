// axe in Chromium on every style: at the first question, in the realm, at the riddle, and with
// Settings and the ravens window open. Only serious and critical findings fail.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startRealmSim } from '../../../realm-sim/src/index.ts';
import { DESKTOP, answer, ensureClientBuilt, openClient, questionField, screenshot, typeAnswer, waitForStory } from '../screen/play.ts';
import { STYLES, axeFindings, focused, type Finding } from './a11y.ts';

type Sim = Awaited<ReturnType<typeof startRealmSim>>;

describe('axe finds nothing serious', () => {
  let sim: Sim;

  beforeAll(async () => {
    ensureClientBuilt();
    sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
  });
  afterAll(async () => {
    await sim?.close();
  });

  it.each(STYLES)('%s', async (style) => {
    const client = await openClient(sim.httpOrigin, style, DESKTOP);
    const { page } = client;
    const found: Record<string, Finding[]> = {};
    // The picture first: it waits for windows to finish fading in, whose colours in between
    // would read as low contrast.
    const check = async (state: string) => {
      await screenshot(page, `a11y-${style}-${state}`);
      found[state] = await axeFindings(page);
    };
    const returned: string[] = [];
    try {
      await answer(page, style, 'Log in');
      await questionField(page).waitFor({ state: 'visible' });
      await check('1-account-question');
      await typeAnswer(page, 'frodo');
      await typeAnswer(page, 'secret');
      await answer(page, style, 'No');
      await answer(page, style, 'Other');
      await typeAnswer(page, `Axe${style}`);
      await waitForStory(page, `Axe${style} steps into`);
      await check('2-in-the-realm');

      await answer(page, style, 'Riddle');
      await questionField(page).waitFor({ state: 'visible' });
      await check('3-riddle');
      await typeAnswer(page, 'a mountain');
      await waitForStory(page, 'Right you are');

      for (const [state, name] of [
        ['4-settings', 'Settings'],
        ['5-ravens', /^Ravens/],
      ] as const) {
        const opener = page.getByRole('button', { name }).first();
        await opener.focus();
        await page.keyboard.press('Enter');
        await page.locator('[role="dialog"]').last().waitFor({ state: 'visible' });
        await check(state);
        await page.keyboard.press('Escape');
        await page.locator('[role="dialog"]').waitFor({ state: 'detached', timeout: 5000 });
        // Focus goes back to the button that opened the window, not to the top of the page.
        await page.waitForTimeout(100);
        returned.push(`${state}: ${await focused(page)}`);
      }
      expect(found).toEqual(Object.fromEntries(Object.keys(found).map((k) => [k, []])));
      expect(returned).toEqual([expect.stringMatching(/^4-settings: button "Settings"$/), expect.stringMatching(/^5-ravens: button "Ravens/)]);
    } finally {
      await client.close();
    }
  });
});
