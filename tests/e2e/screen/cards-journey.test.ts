// The realm's big moments in the built client in Chromium against the realm simulator: story
// cards, the question over a card, the death card, the five encounters, the riddle, the smoke
// contests, the gambler's table and the forge in the modern style; the encounters, the riddle
// and the smoke contest in the other styles too. Each step saves its picture ("moments-…").
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { startRealmSim } from '../../../realm-sim/src/index.ts';
import { PORTRAIT_SLUGS_AHEAD } from '../../../realm-sim/src/site/portraits.ts';
import { DESKTOP, answer, ensureClientBuilt, openClient, screenshot, storyText, typeAnswer, waitForStory, type Style } from './play.ts';

type Sim = Awaited<ReturnType<typeof startRealmSim>>;
let sim: Sim;

beforeAll(async () => {
  ensureClientBuilt();
  sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
  sim.site.portraitSlugs = PORTRAIT_SLUGS_AHEAD;
});
afterAll(async () => {
  await sim?.close();
});

async function enterRealm(page: Page, style: Style, name: string): Promise<void> {
  await answer(page, style, 'Log in');
  await typeAnswer(page, 'frodo');
  await typeAnswer(page, 'secret');
  await answer(page, style, 'No');
  await answer(page, style, 'Other');
  await typeAnswer(page, name);
  await waitForStory(page, `${name} steps into`);
}

const overlay = (page: Page, css: string) => page.locator(`[role="dialog"]${css}`);

/**
 * Puffs with Space as soon as the page draws the button bright, once a round, whichever round
 * is up. A busy machine may draw only a few frames a second, so the page itself watches for the
 * bright button rather than the test polling for it.
 */
async function puffWhenRight(page: Page, on: boolean): Promise<void> {
  await page.evaluate((puff) => {
    const w = window as unknown as { __puffer?: MutationObserver };
    w.__puffer?.disconnect();
    if (!puff) return;
    let last = 0;
    w.__puffer = new MutationObserver(() => {
      if (!document.querySelector('.smoke-puff[data-near]') || Date.now() - last < 1000) return;
      last = Date.now();
      window.dispatchEvent(new KeyboardEvent('keydown', { key: ' ', bubbles: true }));
    });
    w.__puffer.observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['data-near'] });
  }, on);
}

async function entAndRiddle(page: Page, style: Style, shot: (step: string) => Promise<void>): Promise<void> {
  await answer(page, style, 'Encounter');
  await answer(page, style, 'An Ent');
  const ent = overlay(page, '.encounter-ent');
  await ent.waitFor();
  await shot('ent');
  for (const word of ['hoom', 'hrarum', 'barad', 'duin']) await ent.getByRole('button', { name: word, exact: true }).click();
  await ent.getByRole('button', { name: 'Speak' }).click();
  await waitForStory(page, 'The Ent hums, pleased.');

  await answer(page, style, 'Riddle');
  const riddle = overlay(page, '.riddle');
  await riddle.waitFor();
  await shot('riddle');
  await riddle.locator('input').fill('a mountain');
  await riddle.locator('input').press('Enter');
  await waitForStory(page, 'Right you are');
}

async function smokeContests(page: Page, style: Style, shot: (step: string) => Promise<void>): Promise<void> {
  await answer(page, style, 'Games');
  await answer(page, style, 'Smoke rings');
  await overlay(page, '.smoke').waitFor();
  await page.waitForTimeout(300);
  await shot('smoke-rings');
  // The picture may cost a round its moment; the later rounds are puffed when the ring is right.
  await puffWhenRight(page, true);
  await waitForStory(page, 'The old hobbit nods', 60_000);
  await puffWhenRight(page, false);
  // A busy machine may let a good moment pass between frames; that the puff counted is what the
  // real page must show (its timing is checked against a fake clock in the unit tests).
  expect((await storyText(page)).match(/Round \d: [^.!]*[.!]/g)?.join(' | ')).toMatch(/Round \d: size \d+/);
  await answer(page, style, 'Games');
  await answer(page, style, 'Smoke-ship');
  await overlay(page, '.smoke').waitFor();
  await page.waitForTimeout(300);
  await shot('smoke-ship');
  await overlay(page, '.smoke').waitFor({ state: 'detached', timeout: 10_000 });
  await waitForStory(page, 'The ship sails through');
}

describe('the big moments in Chromium', () => {
  it('modern: cards, the toll, death, encounters, riddle, smoke, table and forge', async () => {
    const client = await openClient(sim.httpOrigin, 'modern', DESKTOP);
    const { page } = client;
    const shot = (step: string) => screenshot(page, `moments-modern-${step}`);
    try {
      await enterRealm(page, 'modern', 'Cardwalker');

      await answer(page, 'modern', 'Fight');
      await answer(page, 'modern', 'A Barrow-wight');
      const victory = page.locator('.story-card.card-victory').last();
      await victory.waitFor();
      await page.locator('.card-small.card-monster .fight-line').first().waitFor();
      // The site lists the Barrow-wight's portrait: it replaces the emblem once it has loaded.
      const portrait = page.locator('.card-small.card-monster img.card-portrait-small').first();
      await portrait.waitFor();
      expect(await portrait.evaluate((img: HTMLImageElement) => img.complete && img.naturalWidth)).toBe(200);
      await page.locator('.card-small.card-monster').first().scrollIntoViewIfNeeded();
      await shot('fight-victory');
      await victory.locator('.card-share').click();
      await expect.poll(() => victory.locator('.card-share').textContent()).toBe('Shared');

      await answer(page, 'modern', 'Fight');
      await answer(page, 'modern', 'The toll bridge');
      const toll = overlay(page, '.question-card');
      await toll.waitFor();
      await shot('toll');
      await toll.locator('input').fill('5');
      await toll.locator('input').press('Enter');
      await waitForStory(page, 'The troll steps aside.');

      for (const fight of ['The Witch-king', 'A long fight', 'Treasures']) {
        await answer(page, 'modern', 'Fight');
        await answer(page, 'modern', fight);
      }
      await page.locator('.card-big.card-unicorn').waitFor();
      await page.locator('.fight-earlier').last().waitFor();
      expect(await page.locator('.fight-earlier').last().textContent()).toBe('3 earlier lines...');
      // The cave troll is listed without a picture: its card keeps the emblem, never a broken image.
      const troll = page.locator('.card-small.card-monster', { hasText: 'The fight with a cave troll' });
      await page.waitForFunction(() => performance.getEntriesByType('resource').some((e) => e.name.endsWith('/a-cave-troll.webp')));
      await page.waitForTimeout(300);
      expect(await troll.locator('img').count()).toBe(0);
      expect(await troll.locator('svg').count()).toBeGreaterThan(0);
      await shot('notable-cards');
      await page.locator('.card-big.card-doom').scrollIntoViewIfNeeded();
      await shot('boss-doom');

      await answer(page, 'modern', 'Fight');
      await answer(page, 'modern', 'A fall');
      const death = overlay(page, '.death-card');
      await death.waitFor();
      expect(await death.locator('.death-epitaph').textContent()).toBe('Here lies a hobbit who looked down.');
      await shot('death');
      await death.getByRole('button', { name: 'Continue' }).click();
      await death.waitFor({ state: 'detached' });

      await entAndRiddle(page, 'modern', shot);

      await answer(page, 'modern', 'Encounter');
      await answer(page, 'modern', 'A lock');
      const lock = overlay(page, '.encounter-lock');
      await lock.waitFor();
      await shot('lock');
      await lock.getByRole('button', { name: 'turn down' }).nth(0).click();
      await lock.getByRole('button', { name: 'turn down' }).nth(2).click();
      await lock.getByRole('button', { name: 'Try the Door' }).click();
      await waitForStory(page, 'The lock clicks open.');

      const scenes: [string, string, string][] = [
        ['A map fragment', 'fragment', 'Search there'],
        ['A palantír', 'palantir', 'Look away'],
        ['The marsh', 'marsh', 'Continue'],
      ];
      for (const [label, kind, press] of scenes) {
        await answer(page, 'modern', 'Encounter');
        await answer(page, 'modern', label);
        const scene = overlay(page, `.encounter-${kind}`);
        await scene.waitFor();
        await page.waitForTimeout(300);
        await shot(kind);
        await scene.getByRole('button', { name: press, exact: true }).click();
        await scene.waitFor({ state: 'detached' });
      }

      await answer(page, 'modern', 'Games');
      await answer(page, 'modern', 'Card table');
      const table = overlay(page, '.card-table');
      await table.getByRole('button', { name: 'Wager' }).waitFor();
      await shot('table-wager');
      await table.getByRole('button', { name: '10', exact: true }).click();
      await table.getByRole('button', { name: 'Wager' }).click();
      await table.getByRole('button', { name: 'Hit' }).click();
      await table.getByText('You win the hand').waitFor();
      await shot('table-won');
      await table.getByRole('button', { name: 'Deal again' }).click();
      await table.getByRole('button', { name: 'Wager' }).waitFor();
      await table.locator('input').fill('40');
      await table.locator('input').press('Enter');
      await table.getByText('Blackjack!').waitFor();
      await shot('table-blackjack');
      await table.getByRole('button', { name: 'Leave the table' }).click();
      await table.waitFor({ state: 'detached' });

      await answer(page, 'modern', 'Games');
      await answer(page, 'modern', 'Forge');
      const forge = overlay(page, '.forge');
      await forge.getByRole('button', { name: 'Improve' }).first().waitFor();
      await shot('forge-offer');
      await forge.getByRole('button', { name: 'Improve' }).first().click();
      await forge.getByText('The hammer rings, and the work is done.').waitFor();
      await shot('forge-done');
      await forge.getByRole('button', { name: 'Continue' }).click();
      await forge.waitFor({ state: 'detached' });

      await smokeContests(page, 'modern', shot);
      expect(client.console.filter((l) => l.startsWith('pageerror'))).toEqual([]);
    } finally {
      await client.close();
    }
  }, 240_000);

  it.each(['legacy', 'java'] as const)('%s: the Ent, the riddle and the smoke contests', async (style) => {
    const client = await openClient(sim.httpOrigin, style, DESKTOP);
    const { page } = client;
    try {
      await enterRealm(page, style, `Smoker${style}`);
      const shot = (step: string) => screenshot(page, `moments-${style}-${step}`);
      await entAndRiddle(page, style, shot);
      await answer(page, style, 'Encounter');
      await answer(page, style, 'The marsh');
      await overlay(page, '.encounter-marsh').waitFor();
      await screenshot(page, `moments-${style}-marsh`);
      await overlay(page, '.encounter-marsh').getByRole('button', { name: 'Continue' }).click();
      await waitForStory(page, 'You find your way out of the marsh.');
      await smokeContests(page, style, shot);
    } finally {
      await client.close();
    }
  }, 180_000);
});
