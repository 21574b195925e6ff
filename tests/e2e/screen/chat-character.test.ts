// The hero, the chat and the players in the realm, in each graphical style at desktop and phone
// size, through the built client in Chromium against the realm simulator: the hero's panels,
// "hello" answered by Gimrek's mention, "/w Gi" completed with Tab, and Gimrek examined from the
// players list; in the modern style also a reaction, a duel challenge and a report.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { startRealmSim } from '../../../realm-sim/src/index.ts';
import { CASES, DESKTOP, PHONE, answer, dialogButton, ensureClientBuilt, openClient, screenshot, typeAnswer, waitForStory, type Style } from './play.ts';

type Sim = Awaited<ReturnType<typeof startRealmSim>>;

const FIELD: Record<Style, string> = { modern: '.modern-chat-field', legacy: '.chat-field', java: '.tj-entry' };
const LINES: Record<Style, string> = { modern: '.chat-line', legacy: '.chat-legacy-line', java: '.tj-chat-line' };
const MENTION: Record<Style, string> = { modern: '.chat-line-mention', legacy: '.chat-legacy-mention', java: '.tj-chat-mention' };

async function tab(page: Page, name: string) {
  await page.locator('nav.modern-tabbar button', { hasText: name }).click();
}

describe('hero, chat and players in Chromium', () => {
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
    const modernPhone = style === 'modern' && phone;
    const client = await openClient(sim.httpOrigin, style, phone ? PHONE : DESKTOP, phone);
    const { page } = client;
    const shot = (step: string) => screenshot(page, `chat-${style}-${size}-${step}`);
    try {
      await answer(page, style, 'Log in');
      await typeAnswer(page, 'frodo');
      await typeAnswer(page, 'secret');
      await answer(page, style, 'No');
      await answer(page, style, 'Other');
      const name = `Talker${style[0]}${size[0]}`;
      await typeAnswer(page, name);
      await waitForStory(page, `${name} steps into`);
      await page.waitForTimeout(500);
      await shot('1-hero');
      if (modernPhone) {
        await tab(page, 'Hero');
        await shot('1-hero-tab');
        await tab(page, 'Chat');
      }

      const field = page.locator(FIELD[style]);
      await field.fill('hello');
      await field.press('Enter');
      await page.locator(MENTION[style], { hasText: `@${name}` }).first().waitFor({ timeout: 15_000 });
      expect(await field.inputValue()).toBe('');
      expect(await page.locator(LINES[style], { hasText: 'hello' }).count()).toBeGreaterThan(0);

      await field.fill('/w Gi');
      await page.locator('.name-suggestion', { hasText: 'Gimrek' }).waitFor();
      await field.press('Tab');
      expect(await field.inputValue()).toBe('/w Gimrek ');
      await expect.poll(() => page.evaluate(() => document.activeElement?.className ?? '')).toContain(FIELD[style].slice(1));
      await shot('2-chat');
      await field.fill('');

      if (style === 'modern') {
        // A reaction: the ☺ of Gimrek's greeting, then the dragon.
        const greeting = page.locator('.chat-line', { hasText: `@${name}` }).last();
        await greeting.hover();
        await greeting.locator('button[aria-label="React to this message"]').click();
        await greeting.locator('button[aria-label="Dragon"]').click();
        await greeting.locator('.chat-reaction', { hasText: '🐉 1' }).waitFor({ timeout: 15_000 });
        await shot('3-reacted');
      }

      if (modernPhone) await tab(page, 'Players');
      if (style === 'modern') await page.locator('.players-main', { hasText: 'Gimrek' }).click();
      else if (style === 'legacy') await page.locator('.player-row', { hasText: 'Gimrek' }).click();
      else await page.locator('.tj-row', { hasText: 'Gimrek' }).dblclick();
      const sheet = page.locator('[role="dialog"]').last();
      await sheet.getByText('Gimrek the Bold IV').first().waitFor({ timeout: 15_000 });
      await shot('4-examined');

      if (style === 'modern') {
        await sheet.getByRole('button', { name: 'Challenge to a duel' }).click();
        const duel = page.locator('.duel-dialog');
        await duel.waitFor();
        await duel.getByPlaceholder('0').fill('999999');
        await duel.getByText('You only carry').waitFor();
        await shot('5-duel-too-much');
        await duel.getByPlaceholder('0').fill('0');
        await dialogButton(page, 'Throw down the glove').click();
        await duel.waitFor({ state: 'detached' });
        if (modernPhone) await tab(page, 'Adventure');
        await waitForStory(page, 'duel request about Gimrek');

        if (modernPhone) await tab(page, 'Players');
        await page.locator('.players-row', { hasText: 'Gimrek' }).locator('button[aria-label="Options for Gimrek"]').click();
        await page.getByRole('menuitem', { name: 'Report…' }).click();
        const report = page.locator('.report-dialog');
        await report.getByPlaceholder('What happened?').fill('testing the report');
        await shot('6-report');
        await report.getByPlaceholder('What happened?').press('Enter');
        await report.waitFor({ state: 'detached' });
        if (modernPhone) await tab(page, 'Adventure');
        await waitForStory(page, 'report request about Gimrek');
      } else {
        await dialogButton(page, style === 'java' ? 'OK' : 'Close').click();
      }
      expect(client.console.filter((line) => line.startsWith('pageerror') || line.startsWith('error:'))).toEqual([]);
    } catch (error) {
      await shot('failed').catch(() => undefined);
      throw new Error(`${String(error)}\n--- console ---\n${client.console.join('\n')}`);
    } finally {
      await client.close();
    }
  });
});
