// The terminal style in Chromium against the realm simulator, played from the keyboard: sign in,
// walk with the vi letters, open the deeds and ravens views by key, press a focused command with
// the space bar, chat, and switch the colour; at desktop and at phone size.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startRealmSim } from '../../../realm-sim/src/index.ts';
import { axeFindings, type Finding } from '../a11y/a11y.ts';
import { DESKTOP, PHONE, ensureClientBuilt, openClient, screenshot, typeAnswer, waitForStory, type Style } from '../screen/play.ts';

type Sim = Awaited<ReturnType<typeof startRealmSim>>;

/** Presses the digit of the answer with this label, as the choice line numbers it. */
async function answerByKey(page: Page, label: string): Promise<void> {
  const digit = await page.waitForFunction(
    (wanted) => {
      const button = [...document.querySelectorAll('.term-choices .term-cmd')].find((b) => /^\d:/.test(b.textContent ?? '') && b.textContent!.slice(2) === wanted);
      return button ? button.textContent!.charAt(0) : null;
    },
    label,
    { timeout: 15_000 },
  );
  await page.keyboard.press(`Digit${await digit.jsonValue()}`);
  // The keys' answer lock swallows a second press within 200 ms, as it does a held key.
  await page.waitForTimeout(250);
}

const compassOn = (page: Page) => page.locator('.term-move').waitFor({ state: 'visible', timeout: 15_000 });

describe('the terminal style in Chromium', () => {
  let sim: Sim;

  beforeAll(async () => {
    ensureClientBuilt();
    sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
  });
  afterAll(async () => {
    await sim?.close();
  });

  it.each(['desktop', 'phone'] as const)('plays from the keyboard at %s size', async (size) => {
    const phone = size === 'phone';
    const client = await openClient(sim.httpOrigin, 'terminal' as Style, phone ? PHONE : DESKTOP, phone);
    const { page } = client;
    // Each picture is also checked by axe: only serious and critical findings count.
    const found: Record<string, Finding[]> = {};
    const shot = async (step: string) => {
      await screenshot(page, `chromium-terminal-${size}-${step}`);
      if (step !== 'failed') found[step] = await axeFindings(page);
    };
    try {
      await page.locator('.terminal-game').waitFor({ timeout: 15_000 });
      await answerByKey(page, 'Log in');
      await typeAnswer(page, 'frodo');
      await typeAnswer(page, 'secret');
      await answerByKey(page, 'No');
      await answerByKey(page, 'Other');
      const name = `Term${size}`;
      await typeAnswer(page, name);
      await waitForStory(page, `${name} steps into`);
      await page.waitForFunction((n) => document.querySelector('.term-inverse')?.textContent?.startsWith(n), name, { timeout: 15_000 });
      await shot('1-in-the-realm');

      // The side column stands beside the story on a desktop and under it on a phone.
      const boxes = await page.evaluate(() => {
        const box = (css: string) => document.querySelector(css)!.getBoundingClientRect().toJSON() as DOMRect;
        return { main: box('.term-main'), side: box('.term-side'), help: getComputedStyle(document.querySelector('.term-help')!).display };
      });
      if (phone) {
        expect(boxes.side.top).toBeGreaterThanOrEqual(boxes.main.bottom - 1);
        expect(boxes.help).toBe('none');
      } else {
        expect(boxes.side.left).toBeGreaterThanOrEqual(boxes.main.right);
        expect(Math.round(boxes.side.width)).toBe(300);
      }
      // Nothing on the screen runs past the window's edge.
      expect(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth)).toBe(true);

      await compassOn(page);
      await page.keyboard.press('k');
      await waitForStory(page, 'You walk north');
      await compassOn(page);
      await page.waitForTimeout(250);
      await page.keyboard.press('Shift+N');
      await page.waitForTimeout(300);
      expect(await page.evaluate(() => document.querySelector('[role="log"][aria-label="Story"]')!.textContent!.includes('You walk southeast'))).toBe(false);

      // The space bar on a focused command presses that command, not the first answer.
      await page.locator('.term-commands button', { hasText: '[deeds]' }).focus();
      await page.keyboard.press('Space');
      await page.locator('.term-deeds').waitFor({ timeout: 15_000 });
      await page.waitForFunction(() => !document.querySelector('.term-deeds')!.textContent!.includes('Opening the ledger'), null, { timeout: 15_000 });
      await shot('2-deeds');
      await page.keyboard.press('Escape');
      await page.locator('[role="log"][aria-label="Story"]').waitFor();

      await page.locator('body').focus();
      await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
      await page.keyboard.press('r');
      await page.locator('.term-letters').waitFor({ timeout: 15_000 });
      await page.waitForFunction(() => !document.querySelector('.term-letters')!.textContent!.includes('flying in'), null, { timeout: 15_000 });
      await shot('3-ravens');
      await page.keyboard.press('Escape');
      await page.locator('[role="log"][aria-label="Story"]').waitFor();

      // Enter goes to the chat; "r" typed there is text, not the ravens.
      await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
      await page.keyboard.press('Enter');
      expect(await page.evaluate(() => document.activeElement?.classList.contains('term-say-field'))).toBe(true);
      await page.keyboard.type('roam well');
      expect(await page.locator('.term-letters').count()).toBe(0);
      await page.keyboard.press('Enter');
      expect(await page.locator('input.term-say-field').inputValue()).toBe('');
      await page.keyboard.press('Escape');

      await page.locator('.term-commands button', { hasText: '[amber]' }).click();
      await page.locator('.terminal-game.term-amber').waitFor();
      await shot('4-amber');
      await page.reload();
      await page.locator('.terminal-game.term-amber').waitFor({ timeout: 15_000 });
      // The first frame, before the script has run, already has the stored colour's background.
      await page.route(/\.js$/, (route) => route.abort());
      await page.reload();
      expect(await page.evaluate(() => getComputedStyle(document.documentElement).backgroundColor)).toBe('rgb(10, 7, 2)');
      await page.evaluate(() => localStorage.removeItem('talvane.terminal.color'));
      await page.reload();
      expect(await page.evaluate(() => getComputedStyle(document.documentElement).backgroundColor)).toBe('rgb(5, 10, 6)');
      expect(client.console.filter((l) => l.startsWith('pageerror'))).toEqual([]);
      expect(found).toEqual(Object.fromEntries(Object.keys(found).map((k) => [k, []])));
    } catch (error) {
      await shot('failed').catch(() => undefined);
      throw error;
    } finally {
      await client.close();
    }
  });
});
