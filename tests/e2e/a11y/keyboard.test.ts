// The adventure played from the keyboard alone in Chromium, in each style: Tab to a control and
// press it with Space or Enter, type answers and chat, open and close Settings. No pointer.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { startRealmSim } from '../../../realm-sim/src/index.ts';
import { DESKTOP, ensureClientBuilt, openClient, screenshot, waitForStory } from '../screen/play.ts';
import { STYLES, focused } from './a11y.ts';

type Sim = Awaited<ReturnType<typeof startRealmSim>>;

/** Presses Tab until the focused control matches, as a player would; fails after a full lap. */
async function tabTo(page: Page, want: RegExp, laps = 120): Promise<void> {
  const seen: string[] = [];
  for (let i = 0; i < laps; i++) {
    const now = await focused(page);
    if (want.test(now)) return;
    seen.push(now);
    await page.keyboard.press('Tab');
  }
  throw new Error(`no ${want} in the tab order:\n${[...new Set(seen)].join('\n')}`);
}

/** Tabs to an enabled answer or compass button with this label and presses it with `key`. */
async function press(page: Page, label: RegExp, key: 'Space' | 'Enter' = 'Space'): Promise<void> {
  await page.waitForFunction(
    (source) => [...document.querySelectorAll('button:not([disabled])')].some((b) => new RegExp(source).test(`button "${b.getAttribute('aria-label') ?? b.textContent?.trim()}"`)),
    label.source,
    { timeout: 15_000 },
  );
  await tabTo(page, label);
  await page.keyboard.press(key);
  // The pad's 200 ms lock swallows a second answer, as it does a double press.
  await page.waitForTimeout(250);
}

async function typeInDialog(page: Page, text: string): Promise<void> {
  // The question's field takes focus as it opens: typing needs no Tab.
  const field = await page.waitForFunction(
    () => {
      const el = document.activeElement;
      return el?.tagName === 'INPUT' && el.closest('[role="dialog"]') ? el : null;
    },
    undefined,
    { timeout: 15_000 },
  );
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
  // The next question may open at once in the same place: wait for this field itself to go.
  await page.waitForFunction((el) => !(el as Element).isConnected, field, { timeout: 15_000 });
}

describe('playing by keyboard alone', () => {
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
    try {
      await press(page, /^button "Log in"$/);
      await typeInDialog(page, 'frodo');
      await typeInDialog(page, 'secret');
      await press(page, /^button "No"$/, 'Enter');
      await press(page, /^button "Other"$/);
      const name = `Keys${style}`;
      await typeInDialog(page, name);
      await waitForStory(page, `${name} steps into`);

      // The wide modern layout keeps the compass behind the map's Move toggle.
      if (style === 'modern') await press(page, /^button "Move"$/, 'Enter');
      await press(page, /^button "East"$/);
      await waitForStory(page, 'You walk east');

      // Space on a focused answer presses that answer, not the first one.
      await press(page, /^button "Riddle"$/);
      await typeInDialog(page, 'a mountain');
      await waitForStory(page, 'Right you are');

      await tabTo(page, /^input /);
      await page.keyboard.type('Hail from the keys');
      await page.keyboard.press('Enter');
      await page.getByText('Hail from the keys').first().waitFor({ timeout: 15_000 });

      // The story scrolls by keyboard: it takes focus.
      await tabTo(page, /\[role=log\] "Story"$/);

      await tabTo(page, /^button "Settings"$/);
      await page.keyboard.press('Enter');
      await page.locator('[role="dialog"]').last().waitFor({ state: 'visible' });
      await screenshot(page, `a11y-${style}-keyboard-settings`);
      await page.keyboard.press('Escape');
      await page.locator('[role="dialog"]').waitFor({ state: 'detached', timeout: 5000 });
      expect(await focused(page)).toBe('button "Settings"');

      await press(page, /^button "Quit"$/);
      await waitForStory(page, 'You leave the realm. Farewell!');
      expect(client.console.filter((l) => l.startsWith('pageerror'))).toEqual([]);
    } catch (error) {
      await screenshot(page, `a11y-${style}-keyboard-failed`).catch(() => undefined);
      throw error;
    } finally {
      await client.close();
    }
  });
});
