// The same journey in the real app: our executable under Xvfb, driven by WebKitWebDriver, with
// its compiled-in client talking to the realm simulator at the address the build names.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { By, Key, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startRealmSim } from '../../../realm-sim/src/index.ts';
import { driveApp, waitFor, type DrivenApp } from '../support/app.ts';
import { startDesktopSession, type DesktopSession } from '../support/desktop.ts';
import { CASES, DESKTOP, PHONE, artefacts, type Style } from './play.ts';

type Sim = Awaited<ReturnType<typeof startRealmSim>>;

const BUTTONS: Record<Style, string> = {
  modern: 'button.modern-btn',
  legacy: '.action-btn > button',
  java: 'button.tj-btn',
};

const COMPASS: Record<Style, string> = {
  modern: '.modern-compass button',
  legacy: '.compass-btn > button',
  java: 'button.tj-cbtn',
};

/** A page call that gives up after a few seconds instead of holding the test. */
function ask<T>(driver: WebDriver, script: string, ...args: unknown[]): Promise<T | null> {
  return Promise.race([
    driver.executeScript<T>(script, ...args).catch(() => null),
    new Promise<null>((resolve) => setTimeout(() => resolve(null), 5000)),
  ]);
}

async function until<T>(driver: WebDriver, script: string, ...args: unknown[]): Promise<T> {
  return waitFor(
    () => ask<T>(driver, script, ...args) as Promise<T>,
    (v) => Boolean(v),
    20_000,
  );
}

async function answer(driver: WebDriver, style: Style, label: string): Promise<void> {
  const button = await until<unknown>(
    driver,
    `return [...document.querySelectorAll(arguments[0])].find((b) => b.textContent.trim() === arguments[1] && !b.disabled) || null`,
    BUTTONS[style],
    label,
  );
  await driver.executeScript('arguments[0].scrollIntoView({ block: "center" }); arguments[0].click()', button);
  // The pad swallows a second answer within its 200 ms lock, as it does a player's double press.
  await driver.sleep(250);
}

async function typeAnswer(driver: WebDriver, text: string): Promise<void> {
  const field = await until<unknown>(driver, `return document.querySelector('[role="dialog"] input')`);
  await driver.sleep(300);
  await (field as { sendKeys(...k: string[]): Promise<void> }).sendKeys(text, Key.ENTER);
  // The next question may follow at once: wait for this field to go, not for every field.
  // A field that is gone can no longer be handed to the page: that error means it went.
  await waitFor(
    () => driver.executeScript<boolean>('return !arguments[0].isConnected', field).catch(() => true),
    (gone) => gone,
    20_000,
  );
}

async function waitForStory(driver: WebDriver, text: string): Promise<void> {
  await until<boolean>(
    driver,
    `return (document.querySelector('[role="log"][aria-label="Story"]')?.textContent ?? '').includes(arguments[0])`,
    text,
  );
}

async function shot(driver: WebDriver, name: string): Promise<void> {
  mkdirSync(artefacts, { recursive: true });
  await driver.sleep(400);
  // WebKit's driver takes the picture at the next rendering update; a page at rest has none, so
  // give it one.
  await ask(driver, `document.documentElement.style.setProperty('--shot', String(Math.random())); document.body.style.opacity = '0.999'; requestAnimationFrame(() => { document.body.style.opacity = ''; });`);
  const picture = await Promise.race([
    driver.takeScreenshot(),
    new Promise<null>((resolve) => setTimeout(() => resolve(null), 10_000)),
  ]);
  if (picture === null) {
    // The pictures are artefacts for people to look at, not the journey's checks.
    console.warn(`the screenshot ${name} did not come within 10 s`);
    return;
  }
  writeFileSync(join(artefacts, `${name}.png`), picture, 'base64');
}

describe('playing the adventure in the real app', () => {
  let sim: Sim;
  let session: DesktopSession;

  beforeAll(async () => {
    // The app is built to talk to the simulator at this fixed address.
    sim = await startRealmSim({ httpPort: 8043, realmPort: 43302, quiet: true });
    session = await startDesktopSession();
  });
  afterAll(async () => {
    await session?.close();
    await sim?.close();
  });

  it.each(CASES)('%s at %s size', async (style, size) => {
    let app: DrivenApp | undefined;
    try {
      app = await driveApp(session);
      const { driver } = app;
      const viewport = size === 'phone' ? PHONE : DESKTOP;
      await driver.manage().window().setRect({ width: viewport.width, height: viewport.height });
      await driver.get(`talvane://app/index.html?style=${style}`);
      await until<boolean>(driver, `return document.querySelector('.ui-${style}') !== null`);

      await answer(driver, style, 'Log in');
      await typeAnswer(driver, 'frodo');
      await typeAnswer(driver, 'secret');
      await answer(driver, style, 'No');
      await answer(driver, style, 'Other');
      const name = `App${style}${size}`;
      await typeAnswer(driver, name);
      await waitForStory(driver, `${name} steps into`);
      await shot(driver, `app-${style}-${size}-1-in-the-realm`);
      if (style === 'modern') {
        // Every label of the realm's main buttons whole, in this engine's fonts, at this size.
        const cut = await driver.executeScript<string[]>(
          `return [...document.querySelectorAll('button.modern-btn:not(.modern-cbtn):not(:disabled)')]
             .flatMap((b) => [b, ...b.querySelectorAll('*')])
             .filter((el) => el.scrollWidth > el.clientWidth || el.scrollHeight > el.clientHeight + 1)
             .map((el) => el.textContent)`,
        );
        expect(cut).toEqual([]);
      }

      if (style === 'modern') {
        const shown = await driver.executeScript<boolean>(`return document.querySelector('.modern-compass') !== null`);
        // The wide layout shows the map there, with a toggle back to the compass.
        if (!shown) {
          await driver.executeScript(
            `const toggle = [...document.querySelectorAll('button.map-toggle')].find((b) => b.textContent === 'Move');
             (toggle ?? document.querySelector('button[aria-label="Show movement"]')).click()`,
          );
        }
      }
      const north = await until<unknown>(
        driver,
        `return [...document.querySelectorAll(arguments[0])].find((b) => b.getAttribute('aria-label') === 'North' && !b.disabled) || null`,
        COMPASS[style],
      );
      await driver.executeScript('arguments[0].scrollIntoView({ block: "center" })', north);
      await driver.executeScript('arguments[0].click()', north);
      await waitForStory(driver, 'You walk north');
      await until<boolean>(
        driver,
        `return [...document.querySelectorAll(arguments[0])].some((b) => b.getAttribute('aria-label') === 'East' && !b.disabled)`,
        COMPASS[style],
      );
      await driver.sleep(250);
      await driver.executeScript('document.activeElement && document.activeElement.blur()');
      await driver.findElement(By.css('body')).sendKeys(Key.NUMPAD6);
      await waitForStory(driver, 'You walk east');
      await shot(driver, `app-${style}-${size}-2-walked`);

      await answer(driver, style, 'Riddle');
      await typeAnswer(driver, 'a mountain');
      await waitForStory(driver, 'Right you are');

      await answer(driver, style, 'More');
      await answer(driver, style, 'Scoreboard');
      const dialogText = `return [...document.querySelectorAll('[role="dialog"]')].map((d) => d.textContent).join(' ')`;
      await waitFor(() => ask<string>(driver, dialogText), (t) => / 1\. /.test(t ?? ''), 20_000);
      const press = (name: string) =>
        driver.executeScript(
          `const d = [...document.querySelectorAll('[role="dialog"]')].at(-1);
           const b = [...d.querySelectorAll('button')].filter((x) => x.textContent.replace(/[←→]/g, '').trim() === arguments[0]).at(-1);
           b.click();`,
          name,
        );
      await press('Next');
      await waitFor(() => ask<string>(driver, dialogText), (t) => / 51\. /.test(t ?? ''), 20_000);
      await shot(driver, `app-${style}-${size}-3-scoreboard`);
      await press(style === 'java' ? 'OK' : 'Close');
      await waitFor(() => ask<number>(driver, `return document.querySelectorAll('[role="dialog"]').length`), (n) => n === 0, 20_000);

      await answer(driver, style, 'Quit');
      await waitFor(() => ask<string>(driver, dialogText), (t) => !!t && t.includes('Farewell') && t.includes('You have left the realm.'), 20_000);
      await shot(driver, `app-${style}-${size}-4-farewell`);
      expect(await driver.executeScript<string>(dialogText)).toContain('Play Again');
    } catch (error) {
      if (app) await shot(app.driver, `app-${style}-${size}-failed`).catch(() => undefined);
      throw error;
    } finally {
      await app?.quit();
    }
  });
});
