// Keeping the character in play, in the built client in Chromium against the realm simulator:
// a realm restart resumed by itself, a refused resume, choices that never come and the banner
// that brings them back, and a phone signed out while away that continues as the same character.
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { startRealmSim } from '../../../realm-sim/src/index.ts';
import { C } from '../../../realm-sim/src/protocol.ts';
import { DESKTOP, PHONE, answer, answerButton, dialogButton, ensureClientBuilt, openClient, screenshot, typeAnswer, waitForStory, type Style } from './play.ts';

type Sim = Awaited<ReturnType<typeof startRealmSim>>;

const RESUME = '#talvane-resume';
const STUCK = '#talvane-stuck';

async function signIn(page: Page, style: Style, name: string): Promise<void> {
  await answer(page, style, 'Log in');
  await typeAnswer(page, name.toLowerCase());
  await typeAnswer(page, 'secret');
  await answer(page, style, 'No');
  await answer(page, style, 'Other');
  await typeAnswer(page, name);
  await waitForStory(page, `${name} steps into`);
}

/** The banner's text once it reads `text` (waits for it). */
async function bannerSays(page: Page, selector: string, text: string, timeout = 20_000): Promise<void> {
  await page.waitForFunction(
    ({ selector, text }) => document.querySelector(selector)?.textContent?.includes(text) ?? false,
    { selector, text },
    { timeout },
  );
}

const characterName = (page: Page) =>
  page.evaluate(() => (document.querySelector('[role="log"][aria-label="Story"]')?.textContent ?? '').match(/(\w+) steps into/g)?.at(-1) ?? '');

describe('keeping the character in play in Chromium', () => {
  let sim: Sim;
  const closers: (() => Promise<void>)[] = [];

  beforeAll(async () => {
    ensureClientBuilt();
    sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
  });
  afterEach(async () => {
    sim.faults.clear();
    for (const close of closers.splice(0)) await close();
  });
  afterAll(async () => {
    await sim?.close();
  });

  it.each<Style>(['modern', 'legacy', 'java'])('%s: a restart reconnects by itself and puts the same character back', async (style) => {
    const client = await openClient(sim.httpOrigin, style, DESKTOP);
    closers.push(client.close);
    const { page } = client;
    const name = `Keep${style}`;
    await signIn(page, style, name);
    const first = sim.connections().at(-1);

    sim.faults.restart({ seconds: 2, downMs: 2000 });
    await bannerSays(page, RESUME, 'The realm blinks for a new version…');
    await screenshot(page, `keep-${style}-resume-restarting`);
    await bannerSays(page, RESUME, 'Back in the realm.');
    await screenshot(page, `keep-${style}-resume-back`);
    // The realm clears the screen as the character steps back in.
    await waitForStory(page, `${name} steps into`);

    const resumed = sim.connections().at(-1)!;
    expect(resumed).not.toBe(first);
    expect(resumed.received.some((p) => p.code === C.RESPONSE && /^TALVANE_RESUME_WITH:[0-9a-f]{64}$/.test(p.field ?? ''))).toBe(true);
    expect(await characterName(page)).toBe(`${name} steps into`);
    expect(await answerButton(page, style, 'Log in').count()).toBe(0);
    expect(await page.locator('[role="dialog"]').count()).toBe(0);
    // The note goes by itself.
    await page.locator(RESUME).waitFor({ state: 'detached', timeout: 10_000 });
  });

  it('a refused resume says so and the realm leads through signing in again', async () => {
    const client = await openClient(sim.httpOrigin, 'modern', DESKTOP);
    closers.push(client.close);
    const { page } = client;
    await signIn(page, 'modern', 'Refused');
    sim.faults.restart({ seconds: 1, downMs: 1000, refuseResume: true });
    await bannerSays(page, RESUME, 'Your place could not be kept through the restart. Please sign in again.');
    await answerButton(page, 'modern', 'Log in').waitFor({ state: 'visible', timeout: 15_000 });
    await signIn(page, 'modern', 'Refused');
  });

  it('a realm that never comes back: the client gives up 90 s after the resume began', async () => {
    const client = await openClient(sim.httpOrigin, 'modern', DESKTOP);
    closers.push(client.close);
    const { page } = client;
    await signIn(page, 'modern', 'Goneone');
    sim.faults.restart({ seconds: 1, staysAway: true });
    await bannerSays(page, RESUME, 'The realm blinks for a new version… coming back', 20_000);
    await bannerSays(page, RESUME, 'The realm is taking longer than usual to come back.', 120_000);
    await page.getByText('There was a problem connecting to the server.').waitFor({ timeout: 15_000 });
    expect(await page.evaluate(() => sessionStorage.getItem('talvane.resume.since'))).toBeNull();
    await screenshot(page, 'keep-modern-resume-gave-up');
  }, 180_000);

  it('choices that never come: the stuck banner, then "Bring them back" returns the same character', async () => {
    sim.faults.timedPingMs(1000);
    const client = await openClient(sim.httpOrigin, 'modern', DESKTOP);
    closers.push(client.close);
    const { page } = client;
    await signIn(page, 'modern', 'Stuckone');
    sim.faults.withholdChoices();
    await answer(page, 'modern', 'Look');
    await waitForStory(page, 'You are in');
    await bannerSays(page, STUCK, 'The realm is waiting for you, but your choices did not arrive.', 70_000);
    await screenshot(page, 'keep-modern-stuck');
    expect(await page.locator(STUCK).count()).toBe(1);

    await page.locator(`${STUCK} button`, { hasText: 'Bring them back' }).click();
    await page.locator('[role="dialog"] input[type="password"]').waitFor({ state: 'visible', timeout: 30_000 });
    // The reload answers the sign-in screens for the player; the password stays theirs.
    await typeAnswer(page, 'secret');
    await answer(page, 'modern', 'No');
    await waitForStory(page, 'Stuckone steps into', 20_000);
    await answerButton(page, 'modern', 'Look').waitFor({ state: 'visible', timeout: 15_000 });
    expect(await page.locator(STUCK).count()).toBe(0);
  });

  it('an answer lost while the relay black-holed the connection: the stuck banner brings play back', async () => {
    sim.faults.timedPingMs(5000);
    const client = await openClient(sim.httpOrigin, 'modern', DESKTOP);
    closers.push(client.close);
    const { page } = client;
    await signIn(page, 'modern', 'Holeone');
    sim.faults.blackHole();
    await answer(page, 'modern', 'Look');
    // The socket notices the silence, comes back through the relay, and the realm, which never
    // got the answer, keeps pinging without choices.
    await bannerSays(page, STUCK, 'The realm is waiting for you, but your choices did not arrive.', 280_000);
    await page.locator(`${STUCK} button`, { hasText: 'Bring them back' }).click();
    await page.locator('[role="dialog"] input[type="password"]').waitFor({ state: 'visible', timeout: 30_000 });
    await typeAnswer(page, 'secret');
    await answer(page, 'modern', 'No');
    await waitForStory(page, 'Holeone steps into', 20_000);
    await answer(page, 'modern', 'Look');
    await waitForStory(page, 'You are in', 20_000);
  }, 360_000);

  it('a phone signed out while away continues as the same character', async () => {
    sim.faults.awaySignOutMs(1500);
    const client = await openClient(sim.httpOrigin, 'modern', PHONE, true);
    closers.push(client.close);
    const { page } = client;
    // A phone's own agent text, from the first script on.
    await page.addInitScript(() => {
      Object.defineProperty(navigator, 'userAgent', { get: () => 'Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile Safari/537.36' });
    });
    await page.reload();
    await signIn(page, 'modern', 'Awayone');
    const game = sim.connections().at(-1)!;

    const setHidden = (hidden: boolean) =>
      page.evaluate((hidden) => {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
    await setHidden(true);
    await setHidden(true);
    const chats = () => game.received.filter((p) => p.code === C.CHAT).map((p) => p.field);
    await expect.poll(chats, { timeout: 10_000 }).toEqual(['/afk background']);
    // Signed out while hidden: showing the page sends nothing and offers to continue.
    await dialogButton(page, 'Continue as Awayone').waitFor({ state: 'attached', timeout: 15_000 });
    await setHidden(false);
    expect(chats()).toEqual(['/afk background']);
    await screenshot(page, 'keep-modern-phone-continue-as');
    await dialogButton(page, 'Continue as Awayone').click();
    await typeAnswer(page, 'secret');
    await answer(page, 'modern', 'No');
    await waitForStory(page, 'Awayone steps into', 20_000);
  });
});
