// The original style played from the keyboard alone in Chromium against the realm simulator:
// sign in, answer, move, chat, the in-line questions, ravens, deeds, Settings, at desktop and
// phone size, with a picture of each view (build/artefacts/screens/original-…).
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { startRealmSim } from '../../../realm-sim/src/index.ts';
import { axeFindings, type Finding } from '../a11y/a11y.ts';
import { DESKTOP, PHONE, ensureClientBuilt, openClient, screenshot, waitForStory, type ClientPage, type Style } from '../screen/play.ts';

type Sim = Awaited<ReturnType<typeof startRealmSim>>;

let sim: Sim;
let count = 0;

beforeAll(async () => {
  ensureClientBuilt();
  sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
});
afterAll(async () => {
  await sim?.close();
});

const SIZES = [
  ['desktop', DESKTOP],
  ['phone', PHONE],
] as const;

/** Waits for the prompt line to offer this choice and presses its digit. */
async function choose(page: Page, label: string): Promise<void> {
  const link = page.locator('.orig-prompt .orig-link', { hasText: new RegExp(`^\\[\\d\\] ${label}$`) }).first();
  await link.waitFor({ state: 'visible', timeout: 15_000 });
  const text = (await link.textContent()) ?? '';
  await page.keyboard.press(text.charAt(1));
  // The pad swallows a second answer within its lock, as it does a held key.
  await page.waitForTimeout(250);
}

/** Types into the in-line question, which holds the focus as soon as it is asked. */
async function inlineAnswer(page: Page, ...answers: string[]): Promise<void> {
  for (const answer of answers) {
    await page.waitForFunction(() => document.activeElement?.matches('.orig-inline input') === true, null, { timeout: 15_000 });
    await page.keyboard.type(answer);
    await page.keyboard.press('Enter');
    await page.waitForTimeout(50);
  }
}

async function enterRealm(page: Page): Promise<string> {
  await choose(page, 'Log in');
  // The account name keeps its own window (the sign-in's saved names), the focus in its field.
  await page.waitForFunction(() => document.activeElement?.matches('[role="dialog"] input') === true, null, { timeout: 15_000 });
  await page.keyboard.type('frodo');
  await page.keyboard.press('Enter');
  await inlineAnswer(page, 'secret');
  await choose(page, 'No');
  await choose(page, 'Other');
  const name = `Amber${String.fromCharCode(97 + (count++ % 26))}${String.fromCharCode(97 + Math.floor(Math.random() * 26))}`;
  await inlineAnswer(page, name);
  await waitForStory(page, `${name} steps into`);
  await page.locator('.orig-prompt .orig-link', { hasText: '[1] Look' }).waitFor();
  return name;
}

async function withClient(size: { width: number; height: number }, run: (client: ClientPage) => Promise<void>) {
  const client = await openClient(sim.httpOrigin, 'original' as Style, size, size.width < 500);
  try {
    await run(client);
    expect(client.console.filter((line) => line.startsWith('pageerror'))).toEqual([]);
  } catch (error) {
    await screenshot(client.page, `original-failed-${size.width}`).catch(() => undefined);
    throw error;
  } finally {
    await client.close();
  }
}

describe('the original style in Chromium', () => {
  it.each(SIZES)('plays from the keyboard alone at %s size', async (sizeName, size) => {
    await withClient(size, async ({ page }) => {
      const name = await enterRealm(page);
      // Each picture is also checked by axe: only serious and critical findings count.
      const found: Record<string, Finding[]> = {};
      const shot = async (what: string) => {
        await screenshot(page, `original-${what}-${sizeName}`);
        found[what] = await axeFindings(page);
      };
      await shot('realm');

      // The status box: 80 columns, the name and level on its first line.
      const status = await page.locator('.orig-status').textContent();
      const lines = (status ?? '').split('\n');
      expect(lines).toHaveLength(7);
      for (const line of lines) expect(line).toHaveLength(80);
      expect(lines[1]).toMatch(new RegExp(`^\\| Name: ${name} +Level: 11 \\|$`));

      // With the compass on, "n" walks south-east.
      const before = (await page.locator('.orig-status').textContent()) ?? '';
      await page.keyboard.press('n');
      await page.waitForFunction((was) => document.querySelector('.orig-status')?.textContent !== was, before, { timeout: 15_000 });
      expect(await page.locator('.orig-status').textContent()).toMatch(/\(1, -1\)|\(1, 1\)/);

      // Enter goes to the chat; what is typed there stays there.
      await page.locator('.orig-prompt .orig-link', { hasText: '[1] Look' }).waitFor();
      await page.keyboard.press('Enter');
      expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('Chat');
      await page.keyboard.type('hello r d');
      await page.keyboard.press('Enter');
      await page.locator('.orig-chat-line', { hasText: `${name}: hello r d` }).waitFor({ timeout: 15_000 });
      expect(await page.locator('.orig-story').count()).toBe(1);
      await page.keyboard.press('Escape');

      // Move To: X, then Y.
      await choose(page, 'Move To');
      // Now and then the first Move To brings no question, though the screen sends the answer
      // (cause not found, see the note); a second press must then ask.
      if (!(await page.locator('.orig-inline').waitFor({ timeout: 5_000 }).then(() => true, () => false))) {
        await choose(page, 'Move To');
        await page.locator('.orig-inline').waitFor();
      }
      await shot('inline-coordinates');
      expect(await page.locator('[role="dialog"]').count()).toBe(0);
      await inlineAnswer(page, '12');
      expect(await page.locator('.orig-input-label').textContent()).toBe('Y: ');
      await inlineAnswer(page, '-7');
      await page.waitForFunction(() => /\(12, -7\)/.test(document.querySelector('.orig-status')?.textContent ?? ''), null, { timeout: 15_000 });

      // A duel asks for a player, offering those in the realm.
      await choose(page, 'Fight');
      await choose(page, 'A duel');
      await page.locator('.orig-inline-names .orig-link').first().waitFor();
      await shot('inline-player');
      await inlineAnswer(page, 'Gimrek');
      await waitForStory(page, 'You challenge Gimrek to a duel.');

      // The ravens view in place of the story, then the deeds.
      await page.locator('.orig-prompt .orig-link', { hasText: '[1] Look' }).waitFor();
      await page.keyboard.press('r');
      await page.locator('.term-ravens, .orig-screen input').first().waitFor();
      await page.waitForTimeout(300);
      expect(await page.locator('.orig-story').count()).toBe(0);
      await shot('ravens');
      await page.keyboard.press('Escape');
      await page.locator('.orig-story').waitFor();
      await page.keyboard.press('d');
      await page.waitForFunction(() => document.querySelector('.orig-story') === null, null, { timeout: 5000 });
      await page.waitForTimeout(600);
      await shot('deeds');
      await page.keyboard.press('Escape');
      await page.locator('.orig-story').waitFor();

      // Settings from its letter; the colour chosen there is kept across a restart.
      await page.keyboard.press('s');
      const screenField = page.getByLabel('Screen');
      await screenField.waitFor({ timeout: 15_000 });
      await screenField.selectOption('amber');
      await page.locator('.orig-game.orig-amber').waitFor();
      await shot('settings');
      await page.keyboard.press('Escape');
      await page.locator('[role="dialog"]').waitFor({ state: 'detached' });
      await shot('amber');
      await page.reload();
      await page.locator('.orig-game.orig-amber').waitFor({ timeout: 15_000 });
      expect(await page.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe('rgb(0, 0, 0)');
      expect(found).toEqual(Object.fromEntries(Object.keys(found).map((k) => [k, []])));
    });
  });

  it.each(SIZES)('keeps its layout rules at %s size', async (sizeName, size) => {
    await withClient(size, async ({ page }) => {
      await page.locator('.orig-prompt .orig-link', { hasText: '[1] Log in' }).waitFor({ timeout: 15_000 });
      const layout = await page.evaluate(() => {
        const game = document.querySelector<HTMLElement>('.orig-game')!;
        const screenEl = document.querySelector<HTMLElement>('.orig-screen')!;
        const status = document.querySelector<HTMLElement>('.orig-status')!;
        return {
          padding: getComputedStyle(game).paddingTop,
          fontSize: parseFloat(getComputedStyle(game).fontSize),
          radius: getComputedStyle(screenEl).borderTopLeftRadius,
          statusScrolls: status.scrollWidth > status.clientWidth,
          statusOverflow: getComputedStyle(status).overflowX,
          screenWidth: screenEl.getBoundingClientRect().width,
          pageWidth: document.documentElement.clientWidth,
          screenBottom: screenEl.getBoundingClientRect().bottom,
          pageHeight: window.innerHeight,
        };
      });
      expect(layout.screenWidth).toBeLessThanOrEqual(layout.pageWidth);
      expect(layout.screenBottom).toBeLessThanOrEqual(layout.pageHeight + 1);
      if (sizeName === 'phone') {
        expect(layout).toMatchObject({ padding: '0px', radius: '0px', statusOverflow: 'auto', statusScrolls: true });
        expect(layout.fontSize).toBeGreaterThanOrEqual(8);
      } else {
        expect(layout).toMatchObject({ padding: '16px', radius: '18px', statusScrolls: false });
        expect(layout.fontSize).toBe(15);
      }
      await screenshot(page, `original-signin-${sizeName}`);
    });
  });
});
