// The realm's big moments in the real app: our executable under Xvfb, driven by WebKitWebDriver,
// against the realm simulator at the address the build names. Story cards with a portrait, the
// shared victory, the toll over its card, the death card, the five encounters, the riddle, both
// smoke contests, the gambler's table and the forge in the modern style; the Ent, the riddle,
// the marsh and the smoke contests in the other styles. Each step saves its picture
// ("moments-app-…") for people to look at.
import type { WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startRealmSim } from '../../../realm-sim/src/index.ts';
import { driveApp, waitFor, type DrivenApp } from '../support/app.ts';
import { startDesktopSession, type DesktopSession } from '../support/desktop.ts';
import { DESKTOP, type Style } from './play.ts';
import { answer, ask, shot, typeAnswer, until, waitForStory } from './app-play.ts';

type Sim = Awaited<ReturnType<typeof startRealmSim>>;

// A dialog's button by its accessible name (its label, else its text), the nth of that name.
const FIND_BUTTON = `
  const dialog = document.querySelector('[role="dialog"]' + arguments[0]);
  if (!dialog) return null;
  const named = [...dialog.querySelectorAll('button')].filter(
    (b) => (b.getAttribute('aria-label') ?? b.textContent).trim() === arguments[1]);
  const button = named[arguments[2]];
  return button && !button.disabled ? button : null;`;

async function press(driver: WebDriver, dialog: string, name: string, nth = 0): Promise<void> {
  const button = await until<unknown>(driver, FIND_BUTTON, dialog, name, nth);
  await driver.executeScript('arguments[0].click()', button);
}

const shown = (driver: WebDriver, css: string) => until<boolean>(driver, 'return document.querySelector(arguments[0]) !== null', css);
const gone = (driver: WebDriver, css: string) => until<boolean>(driver, 'return document.querySelector(arguments[0]) === null', css);
const textOf = (driver: WebDriver, css: string) =>
  ask<string>(driver, 'return document.querySelector(arguments[0])?.textContent ?? null', css);
const waitForText = (driver: WebDriver, css: string, text: string) =>
  until<boolean>(driver, 'return (document.querySelector(arguments[0])?.textContent ?? "").includes(arguments[1])', css, text);
const storyText = async (driver: WebDriver) => (await textOf(driver, '[role="log"][aria-label="Story"]')) ?? '';

async function enterRealm(driver: WebDriver, style: Style, name: string): Promise<void> {
  await driver.manage().window().setRect({ width: DESKTOP.width, height: DESKTOP.height });
  await driver.get(`talvane://app/index.html?style=${style}`);
  await until<boolean>(driver, `return document.querySelector('.ui-${style}') !== null`);
  await answer(driver, style, 'Log in');
  await typeAnswer(driver, 'frodo');
  await typeAnswer(driver, 'secret');
  await answer(driver, style, 'No');
  await answer(driver, style, 'Other');
  await typeAnswer(driver, name);
  await waitForStory(driver, `${name} steps into`);
}

/**
 * Puffs with Space as soon as the page draws the button bright, once a round, whichever round
 * is up. The page may draw only a few frames a second on a busy machine, so the page itself
 * watches for the bright button rather than the test asking for it.
 */
async function puffWhenRight(driver: WebDriver, on: boolean): Promise<void> {
  await driver.executeScript(
    `window.__puffer?.disconnect();
     if (!arguments[0]) return;
     let last = 0;
     window.__puffer = new MutationObserver(() => {
       if (!document.querySelector('.smoke-puff[data-near]') || Date.now() - last < 1000) return;
       last = Date.now();
       window.dispatchEvent(new KeyboardEvent('keydown', { key: ' ', bubbles: true }));
     });
     window.__puffer.observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['data-near'] });`,
    on,
  );
}

async function entAndRiddle(driver: WebDriver, style: Style, picture: (step: string) => Promise<void>): Promise<void> {
  await answer(driver, style, 'Encounter');
  await answer(driver, style, 'An Ent');
  await shown(driver, '[role="dialog"].encounter-ent');
  await picture('ent');
  for (const word of ['hoom', 'hrarum', 'barad', 'duin']) await press(driver, '.encounter-ent', word);
  await press(driver, '.encounter-ent', 'Speak');
  await waitForStory(driver, 'The Ent hums, pleased.');

  await answer(driver, style, 'Riddle');
  await shown(driver, '[role="dialog"].riddle');
  await picture('riddle');
  await typeAnswer(driver, 'a mountain');
  await waitForStory(driver, 'Right you are');
}

async function marsh(driver: WebDriver, style: Style, picture: (step: string) => Promise<void>): Promise<void> {
  await answer(driver, style, 'Encounter');
  await answer(driver, style, 'The marsh');
  await shown(driver, '[role="dialog"].encounter-marsh');
  await picture('marsh');
  await press(driver, '.encounter-marsh', 'Continue');
  await waitForStory(driver, 'You find your way out of the marsh.');
}

async function smokeContests(driver: WebDriver, style: Style, picture: (step: string) => Promise<void>): Promise<void> {
  await answer(driver, style, 'Games');
  await answer(driver, style, 'Smoke rings');
  await shown(driver, '[role="dialog"].smoke');
  await picture('smoke-rings');
  // The picture may cost a round its moment; the later rounds are puffed when the ring is right.
  await puffWhenRight(driver, true);
  await waitFor(() => storyText(driver), (text) => text.includes('The old hobbit nods'), 60_000);
  await puffWhenRight(driver, false);
  // A busy machine may let a good moment pass between frames; that a puff counted is what the
  // real page must show (its timing is checked against a fake clock in the unit tests).
  expect((await storyText(driver)).match(/Round \d: [^.!]*[.!]/g)?.join(' | ')).toMatch(/Round \d: size \d+/);

  await answer(driver, style, 'Games');
  await answer(driver, style, 'Smoke-ship');
  await shown(driver, '[role="dialog"].smoke');
  await driver.sleep(300);
  await picture('smoke-ship');
  await gone(driver, '[role="dialog"].smoke');
  await waitForStory(driver, 'The ship sails through');
}

/** What the page showed when a step failed: its picture, and the story's end and any dialog. */
async function failed(driver: WebDriver, style: Style): Promise<void> {
  await shot(driver, `moments-app-${style}-failed`).catch(() => undefined);
  const story = (await storyText(driver)).slice(-400);
  const dialogs = await ask<string>(driver, `return [...document.querySelectorAll('[role="dialog"]')].map((d) => d.className + ': ' + d.textContent).join(' | ')`);
  console.warn(`story: …${story}\ndialogs: ${dialogs}`);
}

describe('the big moments in the real app', () => {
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

  it('modern: cards, the toll, death, encounters, riddle, smoke, table and forge', async () => {
    let app: DrivenApp | undefined;
    const picture = (step: string) => shot(app!.driver, `moments-app-modern-${step}`);
    try {
      app = await driveApp(session);
      const { driver } = app;
      await enterRealm(driver, 'modern', 'Cardkeeper');

      await answer(driver, 'modern', 'Fight');
      await answer(driver, 'modern', 'A Barrow-wight');
      await shown(driver, '.story-card.card-victory .card-share');
      await shown(driver, '.card-small.card-monster .fight-line');
      // The monster's portrait from the site replaces the emblem once it has loaded.
      await until<boolean>(
        driver,
        `const img = document.querySelector('.card-small.card-monster img.card-portrait-small');
         return !!img && img.complete && img.naturalWidth > 0`,
      );
      await driver.executeScript(`document.querySelector('.card-small.card-monster').scrollIntoView({ block: 'start' })`);
      await picture('fight-victory');
      const share = '.story-card.card-victory .card-share';
      await driver.executeScript(`[...document.querySelectorAll(arguments[0])].at(-1).click()`, share);
      await until<boolean>(driver, `return [...document.querySelectorAll(arguments[0])].at(-1)?.textContent === 'Shared'`, share);

      await answer(driver, 'modern', 'Fight');
      await answer(driver, 'modern', 'The toll bridge');
      await shown(driver, '[role="dialog"].question-card');
      await picture('toll');
      await typeAnswer(driver, '5');
      await waitForStory(driver, 'The troll steps aside.');

      for (const fight of ['The Witch-king', 'A long fight', 'Treasures']) {
        await answer(driver, 'modern', 'Fight');
        await answer(driver, 'modern', fight);
      }
      await shown(driver, '.card-big.card-unicorn');
      await shown(driver, '.fight-earlier');
      expect(await textOf(driver, '.fight-earlier')).toBe('3 earlier lines...');
      await picture('notable-cards');
      // A following pane draws only the newest cards that fill it: read back up to the boss's.
      const found = await driver.executeAsyncScript<boolean>(`
        const done = arguments[arguments.length - 1];
        const pane = document.querySelector('.story-pane');
        let tries = 0;
        const step = () => {
          const boss = document.querySelector('.card-big.card-boss');
          if (boss) {
            boss.scrollIntoView({ block: 'start' });
            return done(true);
          }
          if (++tries > 60) return done(false);
          pane.scrollTop = Math.max(0, pane.scrollTop - 400);
          requestAnimationFrame(() => requestAnimationFrame(step));
        };
        step();
      `);
      expect(found).toBe(true);
      await picture('boss-doom');

      await answer(driver, 'modern', 'Fight');
      await answer(driver, 'modern', 'A fall');
      await shown(driver, '[role="dialog"].death-card');
      expect(await textOf(driver, '.death-card .death-epitaph')).toBe('Here lies a hobbit who looked down.');
      await picture('death');
      await press(driver, '.death-card', 'Continue');
      await gone(driver, '[role="dialog"].death-card');

      await entAndRiddle(driver, 'modern', picture);

      await answer(driver, 'modern', 'Encounter');
      await answer(driver, 'modern', 'A lock');
      await shown(driver, '[role="dialog"].encounter-lock');
      await picture('lock');
      await press(driver, '.encounter-lock', 'turn down', 0);
      await press(driver, '.encounter-lock', 'turn down', 2);
      await press(driver, '.encounter-lock', 'Try the Door');
      await waitForStory(driver, 'The lock clicks open.');

      const scenes: [string, string, string][] = [
        ['A map fragment', 'fragment', 'Search there'],
        ['A palantír', 'palantir', 'Look away'],
      ];
      for (const [label, kind, choice] of scenes) {
        await answer(driver, 'modern', 'Encounter');
        await answer(driver, 'modern', label);
        await shown(driver, `[role="dialog"].encounter-${kind}`);
        await picture(kind);
        await press(driver, `.encounter-${kind}`, choice);
        await gone(driver, `[role="dialog"].encounter-${kind}`);
      }
      await marsh(driver, 'modern', picture);

      await answer(driver, 'modern', 'Games');
      await answer(driver, 'modern', 'Card table');
      await shown(driver, '[role="dialog"].card-table input');
      await picture('table-wager');
      await press(driver, '.card-table', '10');
      await press(driver, '.card-table', 'Wager');
      await press(driver, '.card-table', 'Hit');
      await waitForText(driver, '[role="dialog"].card-table', 'You win the hand');
      await picture('table-won');
      await press(driver, '.card-table', 'Deal again');
      await typeAnswer(driver, '40');
      await waitForText(driver, '[role="dialog"].card-table', 'Blackjack!');
      await picture('table-blackjack');
      await press(driver, '.card-table', 'Leave the table');
      await gone(driver, '[role="dialog"].card-table');

      await answer(driver, 'modern', 'Games');
      await answer(driver, 'modern', 'Forge');
      await until<unknown>(driver, FIND_BUTTON, '.forge', 'Improve', 0);
      await picture('forge-offer');
      await press(driver, '.forge', 'Improve', 0);
      await waitForText(driver, '[role="dialog"].forge', 'The hammer rings, and the work is done.');
      await picture('forge-done');
      await press(driver, '.forge', 'Continue');
      await gone(driver, '[role="dialog"].forge');

      await smokeContests(driver, 'modern', picture);
    } catch (error) {
      if (app) await failed(app.driver, 'modern');
      throw error;
    } finally {
      await app?.quit();
    }
  }, 420_000);

  it.each(['legacy', 'java'] as const)('%s: the Ent, the riddle, the marsh and the smoke contests', async (style) => {
    let app: DrivenApp | undefined;
    const picture = (step: string) => shot(app!.driver, `moments-app-${style}-${step}`);
    try {
      app = await driveApp(session);
      const { driver } = app;
      await enterRealm(driver, style, `Puffer${style}`);
      await entAndRiddle(driver, style, picture);
      await marsh(driver, style, picture);
      await smokeContests(driver, style, picture);
    } catch (error) {
      if (app) await failed(app.driver, style);
      throw error;
    } finally {
      await app?.quit();
    }
  }, 300_000);
});
