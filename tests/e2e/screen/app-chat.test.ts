// Hero, chat and the players in the real app (our executable under Xvfb, driven by
// WebKitWebDriver, against the realm simulator at the address the build names), in each style
// at both sizes: "hello" brings Gimrek's mention, "/w Gi" and Tab complete his name, and he is
// examined from the players list; the modern style also reacts, challenges him and reports.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Key, type WebDriver } from 'selenium-webdriver';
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
