// The terminal style in the real app: our executable under Xvfb, driven by WebKitWebDriver, with
// its compiled-in client talking to the realm simulator at the address the build names. Played
// with the keys, at desktop and phone size, with the ravens and deeds views open in turn.
import { By, Key, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startRealmSim } from '../../../realm-sim/src/index.ts';
import { driveApp, type DrivenApp } from '../support/app.ts';
import { startDesktopSession, type DesktopSession } from '../support/desktop.ts';
import { DESKTOP, PHONE } from '../screen/play.ts';
import { shot, typeAnswer, until, waitForStory } from '../screen/app-play.ts';

type Sim = Awaited<ReturnType<typeof startRealmSim>>;

/** Presses the digit the choice line gives the answer with this label. */
async function answerByKey(driver: WebDriver, label: string): Promise<void> {
  const digit = await until<string>(
    driver,
    `const b = [...document.querySelectorAll('.term-choices .term-cmd')].find((x) => /^\\d:/.test(x.textContent) && x.textContent.slice(2) === arguments[0]);
     return b ? b.textContent.charAt(0) : null`,
    label,
  );
  await pressOnBody(driver, digit);
  // The keys' answer lock swallows a second press within 200 ms, as it does a held key.
  await driver.sleep(250);
}

async function pressOnBody(driver: WebDriver, key: string): Promise<void> {
  await driver.executeScript('document.activeElement && document.activeElement.blur()');
  await driver.findElement(By.css('body')).sendKeys(key);
}

describe('the terminal style in the real app', () => {
  let sim: Sim;
  let session: DesktopSession;

  beforeAll(async () => {
    sim = await startRealmSim({ httpPort: 8043, realmPort: 43302, quiet: true });
    session = await startDesktopSession();
  });
  afterAll(async () => {
    await session?.close();
    await sim?.close();
  });

  it.each(['desktop', 'phone'] as const)('plays at %s size', async (size) => {
    let app: DrivenApp | undefined;
    try {
      app = await driveApp(session);
      const { driver } = app;
      const viewport = size === 'phone' ? PHONE : DESKTOP;
      await driver.manage().window().setRect({ width: viewport.width, height: viewport.height });
      await driver.get('talvane://app/index.html?style=terminal');
      await until<boolean>(driver, `return document.querySelector('.terminal-game') !== null`);

      await answerByKey(driver, 'Log in');
      await typeAnswer(driver, 'frodo');
      await typeAnswer(driver, 'secret');
      await answerByKey(driver, 'No');
      await answerByKey(driver, 'Other');
      const name = `Appterm${size}`;
      await typeAnswer(driver, name);
      await waitForStory(driver, `${name} steps into`);
      await until<boolean>(driver, `return !!document.querySelector('.term-move')`);
      await shot(driver, `app-terminal-${size}-1-in-the-realm`);

      await driver.sleep(250);
      await pressOnBody(driver, 'k');
      await waitForStory(driver, 'You walk north');

      await pressOnBody(driver, 'd');
      await until<boolean>(driver, `const d = document.querySelector('.term-deeds'); return !!d && !d.textContent.includes('Opening the ledger')`);
      await shot(driver, `app-terminal-${size}-2-deeds`);
      await driver.switchTo().activeElement().sendKeys(Key.ESCAPE);
      await until<boolean>(driver, `return !!document.querySelector('[role="log"][aria-label="Story"]')`);

      await pressOnBody(driver, 'r');
      await until<boolean>(driver, `const v = document.querySelector('.term-letters'); return !!v && !v.textContent.includes('flying in')`);
      await shot(driver, `app-terminal-${size}-3-ravens`);
      await driver.switchTo().activeElement().sendKeys(Key.ESCAPE);
      await until<boolean>(driver, `return !!document.querySelector('[role="log"][aria-label="Story"]')`);

      // Enter goes to the chat field, where "r" is only a letter.
      await pressOnBody(driver, Key.ENTER);
      expect(await driver.executeScript<boolean>(`return document.activeElement.classList.contains('term-say-field')`)).toBe(true);
      await driver.switchTo().activeElement().sendKeys('ready', Key.ENTER);
      expect(await driver.executeScript<number>(`return document.querySelectorAll('.term-letters').length`)).toBe(0);
      await until<boolean>(driver, `return (document.querySelector('.term-chat-lines')?.textContent ?? '').includes(': ready')`);
      await shot(driver, `app-terminal-${size}-4-chatted`);
    } catch (error) {
      if (app) {
        const seen = await app.driver
          .executeScript<string>(`return [...document.querySelectorAll('.term-screen .term-text, .term-choices, [role="dialog"]')].slice(-12).map((e) => e.textContent).join('\\n')`)
          .catch(() => '');
        console.warn(`the page at the failure:\n${seen}`);
      }
      if (app) await shot(app.driver, `app-terminal-${size}-failed`).catch(() => undefined);
      throw error;
    } finally {
      await app?.quit();
    }
  });
});
