// A player's journey through the built client in Chromium against the realm simulator, in each
// graphical style at desktop and phone size: sign in, choose a character, walk with the compass
// and the keypad, answer a question, page the scoreboard, and see Farewell when the realm closes.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startRealmSim } from '../../../realm-sim/src/index.ts';
import {
  DESKTOP,
  CASES,
  PHONE,
  answer,
  compassButton,
  dialogButton,
  ensureClientBuilt,
  openClient,
  screenshot,
  showCompass,
  typeAnswer,
  waitForCompass,
  waitForStory,
} from './play.ts';

type Sim = Awaited<ReturnType<typeof startRealmSim>>;

describe('playing the adventure in Chromium', () => {
  let sim: Sim;

  beforeAll(async () => {
    ensureClientBuilt();
    sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
  });
  afterAll(async () => {
    await sim?.close();
  });

  it.each(CASES)('%s at %s size', async (style, size) => {
    const phone = size === 'phone';
    const client = await openClient(sim.httpOrigin, style, phone ? PHONE : DESKTOP, phone);
    const { page } = client;
    const shot = (step: string) => screenshot(page, `chromium-${style}-${size}-${step}`);
    try {
      await answer(page, style, 'Log in');
      await typeAnswer(page, 'frodo');
      await typeAnswer(page, 'secret');
      await answer(page, style, 'No');
      await answer(page, style, 'Other');
      const name = `${style[0].toUpperCase()}${style.slice(1)}${size}`;
      await typeAnswer(page, name);
      await waitForStory(page, `${name} steps into`);
      await shot('1-in-the-realm');

      await showCompass(page, style);
      await waitForCompass(page, style);
      await compassButton(page, style, 'North').click();
      await waitForStory(page, 'You walk north');
      await waitForCompass(page, style);
      await page.waitForTimeout(250);
      if (style === 'legacy') {
        // The legacy page walks with Num Lock on; headless Chromium's keypad has it off.
        await page.evaluate(() => window.dispatchEvent(new KeyboardEvent('keydown', { key: '6', code: 'Numpad6', bubbles: true })));
      } else {
        await page.keyboard.press('Numpad6');
      }
      await waitForStory(page, 'You walk east');
      await page.waitForTimeout(250);
      await shot('2-walked');

      await answer(page, style, 'Riddle');
      await typeAnswer(page, 'a mountain');
      await waitForStory(page, 'Right you are');

      await answer(page, style, 'More');
      await answer(page, style, 'Scoreboard');
      const dialog = page.locator('[role="dialog"]').last();
      await dialog.getByText(/^\s*1\. /).first().waitFor({ timeout: 15_000 });
      await dialogButton(page, 'Next').click();
      await dialog.getByText(/^\s*51\. /).first().waitFor({ timeout: 15_000 });
      await shot('3-scoreboard');
      await dialogButton(page, 'Next').click();
      await dialog.getByText(/^\s*101\. /).first().waitFor({ timeout: 15_000 });
      // The last page ends the list: its "No entry." is not listed and Next is gone or disabled.
      expect(await dialog.getByText('No entry.').count()).toBe(0);
      const next = dialog.getByRole('button', { name: 'Next', exact: true });
      if (style === 'java') expect(await next.isDisabled()).toBe(true);
      else expect(await next.count()).toBe(0);
      await dialogButton(page, style === 'java' ? 'OK' : 'Close').click();
      await dialog.waitFor({ state: 'detached' });

      await answer(page, style, 'Quit');
      await page.getByText('Farewell', { exact: true }).waitFor({ timeout: 15_000 });
      await page.getByText('You have left the realm.').waitFor();
      await shot('4-farewell');
      expect(client.console.filter((line) => line.startsWith('pageerror') || line.startsWith('error:'))).toEqual([]);
    } catch (error) {
      await shot('failed').catch(() => undefined);
      throw new Error(`${String(error)}\n--- console ---\n${client.console.join('\n')}`);
    } finally {
      await client.close();
    }
  });
});
