// The same journey in the real app: our executable under Xvfb, driven by WebKitWebDriver, with
// its compiled-in client talking to the realm simulator at the address the build names.
import { By, Key } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startRealmSim } from '../../../realm-sim/src/index.ts';
import { driveApp, waitFor, type DrivenApp } from '../support/app.ts';
import { startDesktopSession, type DesktopSession } from '../support/desktop.ts';
import { CASES, DESKTOP, PHONE, type Style } from './play.ts';

type Sim = Awaited<ReturnType<typeof startRealmSim>>;

import { COMPASS, answer, ask, shot, typeAnswer, until, waitForStory } from './app-play.ts';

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
