// Keeping the character in play in the real app: our executable under Xvfb, driven by
// WebKitWebDriver, against the realm simulator at the address the build names. A restart is
// resumed by itself with the same character and no sign-in question; choices that never come
// raise the stuck banner. Both banners are pictured in each style.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Key, type WebDriver } from 'selenium-webdriver';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { startRealmSim } from '../../../realm-sim/src/index.ts';
import { C } from '../../../realm-sim/src/protocol.ts';
import { driveApp, snapshotWindow, waitFor, type DrivenApp } from '../support/app.ts';
import { startDesktopSession, type DesktopSession } from '../support/desktop.ts';
import { DESKTOP, artefacts, type Style } from './play.ts';

type Sim = Awaited<ReturnType<typeof startRealmSim>>;

const BUTTONS: Record<Style, string> = {
  modern: 'button.modern-btn',
  legacy: '.action-btn > button',
  java: 'button.tj-btn',
};

/** A page call that gives up after a few seconds instead of holding the test. */
function ask<T>(driver: WebDriver, script: string, ...args: unknown[]): Promise<T | null> {
  return Promise.race([
    driver.executeScript<T>(script, ...args).catch(() => null),
    new Promise<null>((resolve) => setTimeout(() => resolve(null), 5000)),
  ]);
}

const until = <T,>(driver: WebDriver, script: string, timeout: number, ...args: unknown[]) =>
  waitFor(() => ask<T>(driver, script, ...args) as Promise<T>, (v) => Boolean(v), timeout);

async function answer(driver: WebDriver, style: Style, label: string): Promise<void> {
  const button = await until<unknown>(
    driver,
    `return [...document.querySelectorAll(arguments[0])].find((b) => b.textContent.trim() === arguments[1] && !b.disabled) || null`,
    20_000,
    BUTTONS[style],
    label,
  );
  await driver.executeScript('arguments[0].scrollIntoView({ block: "center" }); arguments[0].click()', button);
  await driver.sleep(250);
}

async function typeAnswer(driver: WebDriver, text: string): Promise<void> {
  const field = await until<unknown>(driver, `return document.querySelector('[role="dialog"] input')`, 20_000);
  await driver.sleep(300);
  await (field as { sendKeys(...k: string[]): Promise<void> }).sendKeys(text, Key.ENTER);
  await waitFor(
    () => driver.executeScript<boolean>('return !arguments[0].isConnected', field).catch(() => true),
    (gone) => gone,
    20_000,
  );
}

const storyHas = (driver: WebDriver, text: string, timeout = 20_000) =>
  until<boolean>(driver, `return (document.querySelector('[role="log"][aria-label="Story"]')?.textContent ?? '').includes(arguments[0])`, timeout, text);

const bannerSays = (driver: WebDriver, id: string, text: string, timeout: number) =>
  until<boolean>(driver, `return (document.getElementById(arguments[0])?.textContent ?? '').includes(arguments[1])`, timeout, id, text);

async function shot(driver: WebDriver, name: string, session?: DesktopSession): Promise<void> {
  mkdirSync(artefacts, { recursive: true });
  await driver.sleep(300);
  // WebKit's driver takes the picture at the next rendering update; give it one.
  await ask(driver, `document.body.style.opacity = '0.999'; requestAnimationFrame(() => { document.body.style.opacity = ''; });`);
  const picture = await Promise.race([driver.takeScreenshot(), new Promise<null>((resolve) => setTimeout(() => resolve(null), 10_000))]);
  if (picture === null) {
    // The driver's picture waits for a rendering update that a busy page may not give it in
    // time; the window as X shows it is the same picture, with the window's frame.
    if (session) await snapshotWindow(session, name).catch((error: unknown) => console.warn(`no picture of ${name}:`, error));
    else console.warn(`the screenshot ${name} did not come within 10 s`);
    return;
  }
  writeFileSync(join(artefacts, `${name}.png`), picture, 'base64');
}

describe('keeping the character in play in the real app', () => {
  let sim: Sim;
  let session: DesktopSession;
  let app: DrivenApp | undefined;

  beforeAll(async () => {
    sim = await startRealmSim({ httpPort: 8043, realmPort: 43302, quiet: true });
    session = await startDesktopSession();
  });
  afterEach(async () => {
    sim.faults.clear();
    await app?.quit();
    app = undefined;
  });
  afterAll(async () => {
    await session?.close();
    await sim?.close();
  });

  it.each<Style>(['modern', 'legacy', 'java'])(
    '%s: a restart comes back by itself as the same character; withheld choices raise the stuck banner',
    async (style) => {
      sim.faults.timedPingMs(1000);
      app = await driveApp(session);
      const { driver } = app;
      try {
        await driver.manage().window().setRect({ width: DESKTOP.width, height: DESKTOP.height });
        await driver.get(`talvane://app/index.html?style=${style}`);
        await until<boolean>(driver, `return document.querySelector('.ui-${style}') !== null`, 20_000);
        const name = `Kept${style}`;
        await answer(driver, style, 'Log in');
        await typeAnswer(driver, name.toLowerCase());
        await typeAnswer(driver, 'secret');
        await answer(driver, style, 'No');
        await answer(driver, style, 'Other');
        await typeAnswer(driver, name);
        await storyHas(driver, `${name} steps into`);
        const first = sim.connections().at(-1);

        sim.faults.restart({ seconds: 3, downMs: 3000 });
        await bannerSays(driver, 'talvane-resume', 'The realm blinks for a new version…', 20_000);
        await shot(driver, `app-keep-${style}-resume-restarting`, session);
        await bannerSays(driver, 'talvane-resume', 'Back in the realm.', 30_000);
        await shot(driver, `app-keep-${style}-resume-back`, session);
        await storyHas(driver, `${name} steps into`);
        const resumed = sim.connections().at(-1)!;
        expect(resumed).not.toBe(first);
        expect(resumed.received.some((p) => p.code === C.RESPONSE && /^TALVANE_RESUME_WITH:[0-9a-f]{64}$/.test(p.field ?? ''))).toBe(true);
        // Back without a sign-in question: the realm's menu, no dialog.
        await answer(driver, style, 'Look');
        expect(await ask<number>(driver, `return document.querySelectorAll('[role="dialog"]').length`)).toBe(0);

        sim.faults.withholdChoices();
        await answer(driver, style, 'Look');
        await bannerSays(driver, 'talvane-stuck', 'The realm is waiting for you, but your choices did not arrive.', 80_000);
        await shot(driver, `app-keep-${style}-stuck`, session);
        expect(await ask<number>(driver, `return document.querySelectorAll('#talvane-stuck button').length`)).toBe(1);
      } catch (error) {
        await shot(driver, `app-keep-${style}-failed`).catch(() => undefined);
        throw error;
      }
    },
    240_000,
  );
});
