// The original style in the real app: our executable under Xvfb, driven by WebKitWebDriver,
// played from the keyboard at desktop and phone size, with pictures of the screen, the in-line
// questions and the ravens and deeds views (build/artefacts/screens/app-original-…).
import { Key, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startRealmSim } from '../../../realm-sim/src/index.ts';
import { driveApp, type DrivenApp } from '../support/app.ts';
import { startDesktopSession, type DesktopSession } from '../support/desktop.ts';
import { DESKTOP, PHONE } from '../screen/play.ts';
import { shot, typeAnswer, until, waitForStory } from '../screen/app-play.ts';

type Sim = Awaited<ReturnType<typeof startRealmSim>>;

/** A key pressed wherever the focus is, as a player would. */
async function press(driver: WebDriver, ...keys: string[]): Promise<void> {
  await driver.actions().sendKeys(...keys).perform();
}

/** Waits for the prompt line to offer the choice and presses its digit. */
async function choose(driver: WebDriver, label: string): Promise<void> {
  const digit = await until<string>(
    driver,
    `const link = [...document.querySelectorAll('.orig-prompt .orig-link')].find((b) => /^\\[\\d\\] /.test(b.textContent) && b.textContent.slice(4) === arguments[0]);
     return link ? link.textContent.charAt(1) : null`,
    label,
  );
  await press(driver, digit);
  await driver.sleep(250);
}

/** Types into the in-line question once it holds the focus. */
async function inlineAnswer(driver: WebDriver, text: string): Promise<void> {
  await until<boolean>(driver, `return document.activeElement?.matches('.orig-inline input') === true`);
  await press(driver, text, Key.ENTER);
  await driver.sleep(100);
}

describe('the original style in the real app', () => {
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

  it.each([
    ['desktop', DESKTOP],
    ['phone', PHONE],
  ] as const)('plays from the keyboard at %s size', async (size, viewport) => {
    let app: DrivenApp | undefined;
    try {
      app = await driveApp(session);
      const { driver } = app;
      await driver.manage().window().setRect({ width: viewport.width, height: viewport.height });
      await driver.get('talvane://app/index.html?style=original');
      await until<boolean>(driver, `return document.querySelector('.ui-original .orig-screen') !== null`);

      await choose(driver, 'Log in');
      await typeAnswer(driver, 'frodo');
      await inlineAnswer(driver, 'secret');
      await choose(driver, 'No');
      await choose(driver, 'Other');
      const name = `Apporig${size === 'phone' ? 'p' : 'd'}`;
      await inlineAnswer(driver, name);
      await waitForStory(driver, `${name} steps into`);
      await until<boolean>(driver, `return [...document.querySelectorAll('.orig-prompt .orig-link')].some((b) => b.textContent === '[1] Look')`);
      await shot(driver, `app-original-${size}-1-in-the-realm`);
      const widths = await driver.executeScript<number[]>(`return document.querySelector('.orig-status').textContent.split('\\n').map((l) => l.length)`);
      expect(widths).toEqual([80, 80, 80, 80, 80, 80, 80]);

      await choose(driver, 'Move To');
      await inlineAnswer(driver, '12');
      await until<boolean>(driver, `return document.querySelector('.orig-input-label')?.textContent === 'Y: '`);
      await shot(driver, `app-original-${size}-2-inline-coordinates`);
      await inlineAnswer(driver, '-7');
      await until<boolean>(driver, `return /\\(12, -7\\)/.test(document.querySelector('.orig-status')?.textContent ?? '')`);

      await choose(driver, 'Fight');
      await choose(driver, 'A duel');
      await until<boolean>(driver, `return document.querySelector('.orig-inline-names .orig-link') !== null`);
      await shot(driver, `app-original-${size}-3-inline-player`);
      await inlineAnswer(driver, 'Gimrek');
      await waitForStory(driver, 'You challenge Gimrek to a duel.');

      await until<boolean>(driver, `return [...document.querySelectorAll('.orig-prompt .orig-link')].some((b) => b.textContent === '[1] Look')`);
      await press(driver, 'r');
      await until<boolean>(driver, `return document.querySelector('.orig-story') === null && document.activeElement?.tagName === 'INPUT'`);
      await driver.sleep(500);
      await shot(driver, `app-original-${size}-4-ravens`);
      await press(driver, Key.ESCAPE);
      await until<boolean>(driver, `return document.querySelector('.orig-story') !== null`);
      await press(driver, 'd');
      await until<boolean>(driver, `return document.querySelector('.orig-story') === null && document.activeElement?.tagName === 'INPUT'`);
      await driver.sleep(800);
      await shot(driver, `app-original-${size}-5-deeds`);
      await press(driver, Key.ESCAPE);
      await until<boolean>(driver, `return document.querySelector('.orig-story') !== null`);
    } finally {
      await app?.quit();
    }
  });
});
