// Settings and the realm's weather in the built client in Chromium against the realm simulator:
// the dialog in every style and across style swaps, the change history, the weather presets and
// effects on screen, both switches, and no alerts in this build.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { startRealmSim } from '../../../realm-sim/src/index.ts';
import { pushRequests } from '../../../realm-sim/src/realm/push-log.ts';
import { DESKTOP, answer, dialogButton, ensureClientBuilt, openClient, screenshot, typeAnswer, waitForStory, type ClientPage } from './play.ts';

type Sim = Awaited<ReturnType<typeof startRealmSim>>;

const settingsDialog = (page: Page) => page.locator('[data-testid="settings-dialog"]');

async function tabNames(page: Page): Promise<string[]> {
  return page.locator('.settings-tab').allTextContents();
}

async function chooseStyle(page: Page, style: string): Promise<void> {
  await settingsDialog(page).getByRole('tab', { name: 'Look' }).click();
  await settingsDialog(page).getByLabel('Style').selectOption(style);
  await page.locator(`.ui-${style}`).waitFor({ timeout: 10_000 });
}

async function shootTabs(page: Page, style: string): Promise<void> {
  for (const name of await tabNames(page)) {
    await settingsDialog(page).getByRole('tab', { name }).click();
    await screenshot(page, `settings-${style}-${name.toLowerCase()}`);
  }
}

async function flip(page: Page, label: string): Promise<void> {
  await settingsDialog(page).getByRole('tab', { name: 'Weather' }).click();
  // The switch's input is visually hidden; its label takes the click.
  await settingsDialog(page).locator('label', { hasText: new RegExp(`^${label}$`) }).click();
}

describe('settings and weather in Chromium', () => {
  let sim: Sim;
  let client: ClientPage;
  const name = 'Skywatcher';

  /** Sends realm lines to the signed-in character, as the realm's weather and effect lines come. */
  function realmSays(...lines: string[]): void {
    const who = [...sim.world.present.values()].find((p) => p.name === name);
    if (!who) throw new Error(`${name} is not in the realm`);
    for (const text of lines) who.deliver('line', text);
  }

  beforeAll(async () => {
    ensureClientBuilt();
    sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
    client = await openClient(sim.httpOrigin, 'modern', { width: 1600, height: 900 });
    const { page } = client;
    await answer(page, 'modern', 'Log in');
    await typeAnswer(page, 'staff');
    await typeAnswer(page, 'secret');
    await answer(page, 'modern', 'No');
    await answer(page, 'modern', 'Other');
    await typeAnswer(page, name);
    await waitForStory(page, `${name} steps into`);
  }, 60_000);

  afterAll(async () => {
    await client?.close();
    await sim?.close();
  });

  it('opens in each style, stays open across modern → legacy → java, and shows each tab', async () => {
    const { page } = client;
    await page.locator('.modern-corner .settings-btn').click();
    await settingsDialog(page).waitFor();
    // The staff account may choose the realm; the desktop build has no alerts.
    expect(await tabNames(page)).toEqual(['Look', 'Sound', 'Weather', 'Staff']);
    await settingsDialog(page).getByRole('tab', { name: 'Sound' }).click();
    expect(await settingsDialog(page).getByText('Alerts', { exact: true }).count()).toBe(0);
    await shootTabs(page, 'modern');

    await settingsDialog(page).getByRole('tab', { name: 'Look' }).click();
    await chooseStyle(page, 'legacy');
    expect(await settingsDialog(page).isVisible()).toBe(true);
    expect(await tabNames(page)).toEqual(['Look', 'Sound', 'Weather', 'Account']);
    await shootTabs(page, 'legacy');

    await chooseStyle(page, 'java');
    expect(await settingsDialog(page).isVisible()).toBe(true);
    expect(await tabNames(page)).toEqual(['Look', 'Sound', 'Weather', 'Staff']);
    await shootTabs(page, 'java');
    await dialogButton(page, 'Close').click();
    await settingsDialog(page).waitFor({ state: 'detached' });

    // Each style's own corner opens it again, and the change history next to it.
    for (const [style, corner] of [
      ['java', '.tj-icons'],
      ['legacy', '.legacy-icons'],
      ['modern', '.modern-corner'],
    ] as const) {
      await page.locator(`${corner} .changelog-btn`).first().click();
      const history = page.locator('[data-testid="changelog-dialog"]');
      await history.waitFor();
      expect(await history.locator('h1').first().textContent()).toMatch(/^Talvane v5 /);
      await screenshot(page, `changelog-${style}`);
      await dialogButton(page, 'Close').click();
      await history.waitFor({ state: 'detached' });
      await page.locator(`${corner} .settings-btn`).first().click();
      await settingsDialog(page).waitFor();
      if (style !== 'modern') await chooseStyle(page, style === 'java' ? 'legacy' : 'modern');
      await dialogButton(page, 'Close').click();
      await settingsDialog(page).waitFor({ state: 'detached' });
    }
    expect(pushRequests(sim.world)).toEqual([]);
    expect(client.console.filter((line) => line.startsWith('pageerror'))).toEqual([]);
  }, 120_000);

  it('draws each weather and the fireworks over the screen, and obeys both switches', async () => {
    const { page } = client;
    const particles = () => page.evaluate(() => document.querySelector('canvas.fx-particles') !== null);
    for (const weather of ['snow', 'rain', 'storm', 'mist']) {
      realmSays(`TALVANE_WEATHER:${weather}:1`);
      await page.waitForFunction(() => document.querySelector('canvas.fx-particles') !== null);
      await page.waitForTimeout(weather === 'mist' ? 1500 : 600);
      await screenshot(page, `weather-${weather}`);
    }
    realmSays('TALVANE_WEATHER:none');
    await page.waitForFunction(() => document.querySelector('canvas.fx-particles') === null);
    realmSays('TALVANE_FX:fireworks');
    await page.waitForFunction(() => document.querySelector('canvas.fx-particles') !== null);
    await page.waitForTimeout(500);
    await screenshot(page, 'weather-fireworks');
    // The sparks fade and the canvas goes with them.
    await page.waitForFunction(() => document.querySelector('canvas.fx-particles') === null, undefined, { timeout: 6000 });

    // A storm: with flashes off its lightning draws nothing; with weather off nothing at all.
    realmSays('TALVANE_WEATHER:storm:1');
    await page.locator('.modern-corner .settings-btn').click();
    await settingsDialog(page).waitFor();
    await flip(page, 'Lightning and flashes');
    await page.evaluate(() => {
      const w = window as unknown as { lightnings: number };
      w.lightnings = 0;
      new MutationObserver((changes) => {
        for (const c of changes) for (const n of c.addedNodes) if ((n as Element).classList?.contains('fx-lightning')) w.lightnings++;
      }).observe(document.body, { childList: true, subtree: true });
    });
    realmSays('TALVANE_FX:lightning');
    await page.waitForTimeout(800);
    expect(await page.evaluate(() => (window as unknown as { lightnings: number }).lightnings)).toBe(0);
    expect(await particles()).toBe(true);
    await flip(page, 'Lightning and flashes');
    await page.waitForTimeout(2100);
    realmSays('TALVANE_FX:lightning');
    await page.waitForFunction(() => (window as unknown as { lightnings: number }).lightnings === 1);
    await flip(page, 'Weather');
    await page.waitForFunction(() => document.querySelector('canvas.fx-particles') === null);
    realmSays('TALVANE_FX:fireworks');
    await page.waitForTimeout(500);
    expect(await particles()).toBe(false);
    await flip(page, 'Weather');
    await page.waitForFunction(() => document.querySelector('canvas.fx-particles') !== null);
    await dialogButton(page, 'Close').click();
    expect(pushRequests(sim.world)).toEqual([]);
  }, 90_000);
});
