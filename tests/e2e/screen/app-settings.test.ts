// Settings and the realm's weather in the real app: our executable under Xvfb, driven by
// WebKitWebDriver, against the realm simulator at the address the build names. The dialog in
// each style and across style swaps, the change history, a storm with both switches, and no
// alerts and no push request from the desktop build.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Key, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startRealmSim } from '../../../realm-sim/src/index.ts';
import { pushRequests } from '../../../realm-sim/src/realm/push-log.ts';
import { driveApp, waitFor, type DrivenApp } from '../support/app.ts';
import { startDesktopSession, type DesktopSession } from '../support/desktop.ts';
import { artefacts } from './play.ts';

type Sim = Awaited<ReturnType<typeof startRealmSim>>;

function ask<T>(driver: WebDriver, script: string, ...args: unknown[]): Promise<T | null> {
  return Promise.race([
    driver.executeScript<T>(script, ...args).catch(() => null),
    new Promise<null>((resolve) => setTimeout(() => resolve(null), 5000)),
  ]);
}

function until<T>(driver: WebDriver, script: string, ...args: unknown[]): Promise<T> {
  return waitFor(() => ask<T>(driver, script, ...args) as Promise<T>, (v) => Boolean(v), 20_000);
}

async function answer(driver: WebDriver, label: string): Promise<void> {
  const button = await until<unknown>(
    driver,
    `return [...document.querySelectorAll('button.modern-btn')].find((b) => b.textContent.trim() === arguments[0] && !b.disabled) || null`,
    label,
  );
  await driver.executeScript('arguments[0].click()', button);
  await driver.sleep(250);
}

async function typeAnswer(driver: WebDriver, text: string): Promise<void> {
  const field = await until<unknown>(driver, `return document.querySelector('[role="dialog"] input')`);
  await driver.sleep(300);
  await (field as { sendKeys(...k: string[]): Promise<void> }).sendKeys(text, Key.ENTER);
  await waitFor(
    () => driver.executeScript<boolean>('return !arguments[0].isConnected', field).catch(() => true),
    (gone) => gone,
    20_000,
  );
}

async function shot(driver: WebDriver, name: string): Promise<void> {
  mkdirSync(artefacts, { recursive: true });
  await driver.sleep(400);
  // WebKit's driver takes the picture at the next rendering update; give it one.
  await ask(driver, `document.body.style.opacity = '0.999'; requestAnimationFrame(() => { document.body.style.opacity = ''; });`);
  const picture = await Promise.race([driver.takeScreenshot(), new Promise<null>((resolve) => setTimeout(() => resolve(null), 10_000))]);
  if (picture === null) {
    console.warn(`the screenshot ${name} did not come within 10 s`);
    return;
  }
  writeFileSync(join(artefacts, `${name}.png`), picture, 'base64');
}

const DIALOG = '[data-testid="settings-dialog"]';

const tabs = (driver: WebDriver) => ask<string[]>(driver, `return [...document.querySelectorAll('.settings-tab')].map((t) => t.textContent)`);

function chooseTab(driver: WebDriver, name: string) {
  return driver.executeScript(`[...document.querySelectorAll('.settings-tab')].find((t) => t.textContent === arguments[0]).click()`, name);
}

async function chooseStyle(driver: WebDriver, style: string): Promise<void> {
  await chooseTab(driver, 'Look');
  await driver.executeScript(
    `const select = [...document.querySelectorAll('${DIALOG} select')][0];
     Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(select, arguments[0]);
     select.dispatchEvent(new Event('change', { bubbles: true }));`,
    style,
  );
  await until<boolean>(driver, `return document.querySelector('.ui-' + arguments[0]) !== null && document.querySelector('${DIALOG}') !== null`, style);
}

async function flip(driver: WebDriver, label: string): Promise<void> {
  await chooseTab(driver, 'Weather');
  await driver.executeScript(`[...document.querySelectorAll('${DIALOG} label')].find((l) => l.textContent === arguments[0]).click()`, label);
}

async function close(driver: WebDriver): Promise<void> {
  await driver.executeScript(`[...document.querySelectorAll('[role="dialog"] button')].filter((b) => b.textContent === 'Close').at(-1).click()`);
  await until<boolean>(driver, `return document.querySelectorAll('[role="dialog"]').length === 0`);
}

describe('settings and weather in the real app', () => {
  let sim: Sim;
  let session: DesktopSession;
  let app: DrivenApp | undefined;
  const name = 'Appwatcher';

  function realmSays(...lines: string[]): void {
    const who = [...sim.world.present.values()].find((p) => p.name === name);
    if (!who) throw new Error(`${name} is not in the realm`);
    for (const text of lines) who.deliver('line', text);
  }

  beforeAll(async () => {
    sim = await startRealmSim({ httpPort: 8043, realmPort: 43302, quiet: true });
    session = await startDesktopSession();
    app = await driveApp(session);
    const { driver } = app;
    await driver.manage().window().setRect({ width: 1600, height: 900 });
    await driver.get('talvane://app/index.html?style=modern');
    await answer(driver, 'Log in');
    await typeAnswer(driver, 'staff');
    await typeAnswer(driver, 'secret');
    await answer(driver, 'No');
    await answer(driver, 'Other');
    await typeAnswer(driver, name);
    await until<boolean>(driver, `return (document.querySelector('[role="log"][aria-label="Story"]')?.textContent ?? '').includes(arguments[0])`, `${name} steps into`);
  }, 120_000);

  afterAll(async () => {
    await app?.quit();
    await session?.close();
    await sim?.close();
  });

  it('opens from each style, stays open across modern → legacy → java, with no alerts', async () => {
    const { driver } = app!;
    try {
      await driver.executeScript(`document.querySelector('.modern-corner .settings-btn').click()`);
      await until<boolean>(driver, `return document.querySelector('${DIALOG}') !== null`);
      // The host keeps playing when the window closes, so the Device tab is there.
      expect(await tabs(driver)).toEqual(['Look', 'Sound', 'Weather', 'Device', 'Staff']);
      await chooseTab(driver, 'Sound');
      expect(await ask<string>(driver, `return document.querySelector('${DIALOG}').textContent`)).not.toContain('Alerts');
      for (const [style, expected] of [
        ['modern', ['Look', 'Sound', 'Weather', 'Device', 'Staff']],
        ['legacy', ['Look', 'Sound', 'Weather', 'Device', 'Account']],
        ['java', ['Look', 'Sound', 'Weather', 'Device', 'Staff']],
      ] as const) {
        if (style !== 'modern') await chooseStyle(driver, style);
        expect(await tabs(driver)).toEqual(expected);
        for (const tab of expected) {
          await chooseTab(driver, tab);
          await shot(driver, `app-settings-${style}-${tab.toLowerCase()}`);
        }
      }
      await close(driver);
      for (const [style, corner] of [
        ['java', '.tj-icons'],
        ['legacy', '.legacy-icons'],
        ['modern', '.modern-corner'],
      ] as const) {
        await driver.executeScript(`document.querySelector('${corner} .changelog-btn').click()`);
        await until<boolean>(driver, `return document.querySelector('[data-testid="changelog-dialog"] h1') !== null`);
        await shot(driver, `app-changelog-${style}`);
        await close(driver);
        await driver.executeScript(`document.querySelector('${corner} .settings-btn').click()`);
        await until<boolean>(driver, `return document.querySelector('${DIALOG}') !== null`);
        if (style !== 'modern') await chooseStyle(driver, style === 'java' ? 'legacy' : 'modern');
        await close(driver);
      }
      expect(pushRequests(sim.world)).toEqual([]);
    } catch (error) {
      await shot(driver, 'app-settings-failed').catch(() => undefined);
      throw error;
    }
  }, 180_000);

  it('draws the storm, skips lightning with flashes off and everything with weather off', async () => {
    const { driver } = app!;
    const particles = () => ask<boolean>(driver, `return document.querySelector('canvas.fx-particles') !== null`);
    try {
      for (const weather of ['snow', 'rain', 'storm', 'mist']) {
        realmSays(`TALVANE_WEATHER:${weather}:1`);
        await waitFor(particles, (v) => v === true, 10_000);
        await driver.sleep(weather === 'mist' ? 1500 : 500);
        await shot(driver, `app-weather-${weather}`);
      }
      realmSays('TALVANE_WEATHER:none', 'TALVANE_FX:fireworks');
      await driver.sleep(500);
      await shot(driver, `app-weather-fireworks`);
      await waitFor(particles, (v) => v === false, 10_000);

      realmSays('TALVANE_WEATHER:storm:1');
      await driver.executeScript(`document.querySelector('.modern-corner .settings-btn').click()`);
      await until<boolean>(driver, `return document.querySelector('${DIALOG}') !== null`);
      await flip(driver, 'Lightning and flashes');
      await driver.executeScript(`
        window.lightnings = 0;
        new MutationObserver((changes) => {
          for (const c of changes) for (const n of c.addedNodes) if (n.classList && n.classList.contains('fx-lightning')) window.lightnings++;
        }).observe(document.body, { childList: true, subtree: true });`);
      realmSays('TALVANE_FX:lightning');
      await driver.sleep(800);
      expect(await ask<number>(driver, 'return window.lightnings')).toBe(0);
      await flip(driver, 'Lightning and flashes');
      await driver.sleep(2100);
      realmSays('TALVANE_FX:lightning');
      await waitFor(() => ask<number>(driver, 'return window.lightnings'), (n) => n === 1, 10_000);
      await flip(driver, 'Weather');
      await waitFor(particles, (v) => v === false, 10_000);
      realmSays('TALVANE_FX:fireworks');
      await driver.sleep(500);
      expect(await particles()).toBe(false);
      await flip(driver, 'Weather');
      await waitFor(particles, (v) => v === true, 10_000);
      await close(driver);
      expect(pushRequests(sim.world)).toEqual([]);
    } catch (error) {
      await shot(driver, 'app-weather-failed').catch(() => undefined);
      throw error;
    }
  }, 120_000);
});
