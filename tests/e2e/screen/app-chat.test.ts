// Hero, chat and the players in the real app (our executable under Xvfb, driven by
// WebKitWebDriver, against the realm simulator at the address the build names), in each style
// at both sizes: "hello" brings Gimrek's mention, "/w Gi" and Tab complete his name, and he is
// examined from the players list; the modern style also reacts, challenges him and reports.
import { Key, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startRealmSim } from '../../../realm-sim/src/index.ts';
import { driveApp, waitFor, type DrivenApp } from '../support/app.ts';
import { startDesktopSession, type DesktopSession } from '../support/desktop.ts';
import { CASES, DESKTOP, PHONE, type Style } from './play.ts';

type Sim = Awaited<ReturnType<typeof startRealmSim>>;

import { answer, ask, shot, typeAnswer, until, waitForStory } from './app-play.ts';

const FIELD: Record<Style, string> = { modern: '.modern-chat-field', legacy: '.chat-field', java: '.tj-entry' };
const MENTION: Record<Style, string> = { modern: '.chat-line-mention', legacy: '.chat-legacy-mention', java: '.tj-chat-mention' };
const EXAMINE: Record<Style, string> = { modern: '.players-main', legacy: '.player-row', java: '.tj-row' };

const click = (driver: WebDriver, css: string, text = '') =>
  until<boolean>(
    driver,
    `const el = [...document.querySelectorAll(arguments[0])].find((e) => e.textContent.includes(arguments[1]));
     if (!el) return false;
     el.scrollIntoView({ block: 'center' });
     el.click();
     return true;`,
    css,
    text,
  );
const tab = (driver: WebDriver, name: string) => click(driver, 'nav.modern-tabbar button', name);

describe('hero, chat and players in the real app', () => {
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

  it.each(CASES)('%s at %s size', async (style, size) => {
    let app: DrivenApp | undefined;
    const modernPhone = style === 'modern' && size === 'phone';
    const picture = (step: string) => shot(app!.driver, `app-chat-${style}-${size}-${step}`);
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
      const name = `Ch${style}${size[0]}`;
      await typeAnswer(driver, name);
      await waitForStory(driver, `${name} steps into`);
      await picture('1-hero');
      if (modernPhone) {
        await tab(driver, 'Hero');
        await picture('1-hero-tab');
        await tab(driver, 'Chat');
      }

      const field = await until<{ sendKeys(...k: string[]): Promise<void> }>(driver, `return document.querySelector(arguments[0])`, FIELD[style]);
      await field.sendKeys('hello', Key.ENTER);
      await until<boolean>(
        driver,
        `return [...document.querySelectorAll(arguments[0])].some((e) => e.textContent.includes(arguments[1]))`,
        MENTION[style],
        `@${name}`,
      );
      await field.sendKeys('/w Gi');
      await until<boolean>(driver, `return [...document.querySelectorAll('.name-suggestion')].some((b) => b.textContent === 'Gimrek')`);
      await field.sendKeys(Key.TAB);
      const value = await until<string>(driver, `const v = document.querySelector(arguments[0]).value; return v.endsWith(' ') ? v : ''`, FIELD[style]);
      expect(value).toBe('/w Gimrek ');
      await picture('2-chat');

      if (style === 'modern') {
        await click(driver, '.chat-line-mention button[aria-label="React to this message"]');
        await click(driver, '.chat-line-mention .react-panel button[aria-label="Dragon"]');
        await until<boolean>(driver, `return [...document.querySelectorAll('.chat-line-mention .chat-reaction')].some((b) => b.textContent.includes('🐉'))`);
        await picture('3-reacted');
      }

      if (modernPhone) await tab(driver, 'Players');
      if (style === 'java') {
        await until<boolean>(
          driver,
          `const row = [...document.querySelectorAll('.tj-row')].find((e) => e.textContent.endsWith(' Gimrek'));
           if (!row) return false;
           row.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
           return true;`,
        );
      } else {
        await click(driver, EXAMINE[style], 'Gimrek');
      }
      const dialogText = `return [...document.querySelectorAll('[role="dialog"]')].map((d) => d.textContent).join(' ')`;
      await waitFor(() => ask<string>(driver, dialogText), (t) => (t ?? '').includes('Gimrek the Bold IV'), 20_000);
      await picture('4-examined');

      if (style === 'modern') {
        await click(driver, '[role="dialog"] button', 'Challenge to a duel');
        await until<boolean>(driver, `return document.querySelector('.duel-dialog') !== null`);
        await picture('5-duel');
        await click(driver, '.duel-dialog button', 'Throw down the glove');
        if (modernPhone) await tab(driver, 'Adventure');
        await waitForStory(driver, 'duel request about Gimrek');
        if (modernPhone) await tab(driver, 'Players');
        await click(driver, '.players-row button[aria-label="Options for Gimrek"]');
        await click(driver, '.player-menu-list button', 'Report');
        const report = await until<{ sendKeys(...k: string[]): Promise<void> }>(driver, `return document.querySelector('.report-dialog input')`);
        await driver.sleep(300);
        await report.sendKeys('testing the report');
        await picture('6-report');
        await report.sendKeys(Key.ENTER);
        if (modernPhone) await tab(driver, 'Adventure');
        await waitForStory(driver, 'report request about Gimrek');
      }
    } catch (error) {
      if (app) await picture('failed').catch(() => undefined);
      throw error;
    } finally {
      await app?.quit();
    }
  });
});
