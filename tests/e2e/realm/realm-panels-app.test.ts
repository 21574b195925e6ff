// The realm's clock, goal, weather map and ledger of deeds in the real app: our executable under
// Xvfb, driven by WebKitWebDriver, talking to the realm simulator at the address the build names.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Key, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startRealmSim } from '../../../realm-sim/src/index.ts';
import { driveApp, waitFor, type DrivenApp } from '../support/app.ts';
import { startDesktopSession, type DesktopSession } from '../support/desktop.ts';
import { DESKTOP, PHONE, artefacts } from '../screen/play.ts';
import { weatherLands } from '../../../client/realm/clock/weather.ts';

type Sim = Awaited<ReturnType<typeof startRealmSim>>;

/** A page call that gives up after a few seconds instead of holding the test. */
function ask<T>(driver: WebDriver, script: string, ...args: unknown[]): Promise<T | null> {
  return Promise.race([
    driver.executeScript<T>(script, ...args).catch(() => null),
    new Promise<null>((resolve) => setTimeout(() => resolve(null), 5000)),
  ]);
}

function until<T>(driver: WebDriver, script: string, ...args: unknown[]): Promise<T> {
  return waitFor(
    () => ask<T>(driver, script, ...args) as Promise<T>,
    (v) => Boolean(v),
    20_000,
  );
}

async function answer(driver: WebDriver, label: string): Promise<void> {
  const button = await until<unknown>(
    driver,
    `return [...document.querySelectorAll('button.modern-btn')].find((b) => b.textContent.trim() === arguments[0] && !b.disabled) || null`,
    label,
  );
  await driver.executeScript('arguments[0].scrollIntoView({ block: "center" }); arguments[0].click()', button);
  await driver.sleep(250);
}

async function typeAnswer(driver: WebDriver, text: string): Promise<void> {
  const field = await until<{ sendKeys(...k: string[]): Promise<void> }>(driver, `return document.querySelector('[role="dialog"] input')`);
  await driver.sleep(300);
  await field.sendKeys(text, Key.ENTER);
  await waitFor(
    () => driver.executeScript<boolean>('return !arguments[0].isConnected', field).catch(() => true),
    (gone) => gone,
    20_000,
  );
}

const click = (driver: WebDriver, css: string, text?: string) =>
  until<boolean>(
    driver,
    `const b = [...document.querySelectorAll(arguments[0])].find((x) => arguments[1] == null || x.textContent.trim() === arguments[1]);
     if (!b) return false; b.scrollIntoView({ block: 'center' }); b.click(); return true;`,
    css,
    text ?? null,
  );

async function shot(driver: WebDriver, name: string): Promise<void> {
  mkdirSync(artefacts, { recursive: true });
  await driver.sleep(400);
  // WebKit's driver takes the picture at the next rendering update; give a page at rest one.
  await ask(driver, `document.body.style.opacity = '0.999'; requestAnimationFrame(() => { document.body.style.opacity = ''; });`);
  const picture = await Promise.race([driver.takeScreenshot(), new Promise<null>((resolve) => setTimeout(() => resolve(null), 10_000))]);
  if (picture === null) return console.warn(`the screenshot ${name} did not come within 10 s`);
  writeFileSync(join(artefacts, `${name}.png`), picture, 'base64');
}

const text = (driver: WebDriver, css: string) => ask<string>(driver, `return document.querySelector(arguments[0])?.textContent ?? ''`, css);

describe('the realm clock, goal, weather and deeds in the real app', () => {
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

  it.each(['desktop', 'phone'] as const)('modern at %s size', async (size) => {
    let app: DrivenApp | undefined;
    try {
      app = await driveApp(session);
      const { driver } = app;
      const viewport = size === 'phone' ? PHONE : DESKTOP;
      await driver.manage().window().setRect({ width: viewport.width, height: viewport.height });
      await driver.get('talvane://app/index.html?style=modern');
      await until<boolean>(driver, `return document.querySelector('.ui-modern') !== null`);
      sim.features.setGoal({ progress: 420, target: 1000, bonusUntil: 0 });

      await answer(driver, 'Log in');
      await typeAnswer(driver, 'frodo');
      await typeAnswer(driver, 'secret');
      await answer(driver, 'No');
      await answer(driver, 'Other');
      const name = `Realm${size}`;
      await typeAnswer(driver, name);

      // The clock pill beside the story's title, and its popover.
      const pill = 'button[title="Realm time and season"]';
      await until<boolean>(driver, `return document.querySelector(arguments[0]) !== null`, pill);
      expect(await text(driver, pill)).toMatch(/^\d\d:\d\d.*Early Spring/);
      if (size === 'phone') await click(driver, pill);
      else await driver.actions().move({ origin: await driver.findElement({ css: pill }) }).perform();
      await until<boolean>(driver, `return document.querySelector('.realm-clock-pop') !== null`);
      expect(await text(driver, '.realm-clock-pop')).toContain('The Bree Fair');
      await shot(driver, `realm-modern-${size}-clock`);
      if (size === 'phone') await click(driver, pill);
      else await driver.actions().move({ x: 5, y: viewport.height - 5 }).perform();

      // The goal bar grows with a fight.
      const goal = 'button[title="Weekly realm goal"]';
      // Grouped by the page's locale, which may have no grouping at all.
      const goalIs = `return (document.querySelector(arguments[0])?.textContent ?? '').replace(/[^0-9/]/g, '').startsWith(arguments[1])`;
      await until<boolean>(driver, goalIs, goal, '420/1000');
      await answer(driver, 'Fight');
      await answer(driver, 'A Barrow-wight');
      await until<boolean>(driver, goalIs, goal, '421/1000');
      await click(driver, goal);
      await until<boolean>(driver, `return (document.querySelector('.realm-goal-pop')?.textContent ?? '').includes('${name}')`);
      await shot(driver, `realm-modern-${size}-goal`);
      await click(driver, goal);

      // The ledger: wear a title, then take it off.
      await click(driver, 'button[aria-label="Deeds and titles"]');
      await until<boolean>(driver, `return document.querySelectorAll('[data-testid="deeds-window"] .deed-card').length === 4`);
      await click(driver, '[data-testid="deeds-window"] .deed-card:nth-child(2) button', 'Use as title');
      await until<boolean>(
        driver,
        `return (document.querySelector('[data-testid="deeds-window"] .deed-card:nth-child(2)')?.textContent ?? '').includes('Wearing')`,
      );
      expect(await text(driver, '.deeds-worn')).toBe('Friend of Bree');
      await shot(driver, `realm-modern-${size}-deeds`);
      await click(driver, '[data-testid="deeds-window"] button', 'Remove');
      await until<boolean>(driver, `return document.querySelector('.deeds-worn')?.textContent === 'none'`);
      expect(sim.features.titles.has(name)).toBe(false);
      await click(driver, '[data-testid="deeds-window"] button', 'Close');
      await until<boolean>(driver, `return document.querySelector('[data-testid="deeds-window"]') === null`);

      // The weather map, with a land's tooltip.
      await click(driver, `button[aria-label="The realm's weather and heroes"]`);
      await until<boolean>(driver, `return document.querySelectorAll('[data-testid="weather-map"] path[data-land]').length === 25`);
      // The middle of a quarter-ring's box lies in another land: point at its label point.
      const label = weatherLands.find((l) => l.name === 'Angmar')!.label;
      const at = await until<{ x: number; y: number }>(
        driver,
        `const svg = document.querySelector('svg.weather-map'); svg.scrollIntoView({ block: 'center' });
         const box = svg.getBoundingClientRect();
         return { x: Math.round(box.left + (arguments[0] / 800) * box.width), y: Math.round(box.top + (arguments[1] / 800) * box.height) };`,
        label.x,
        label.y,
      );
      await driver.actions().move({ x: at.x, y: at.y }).perform();
      await until<boolean>(driver, `return (document.querySelector('.weather-tip')?.textContent ?? '').startsWith('Angmar: the Shadow’s dark sky')`);
      expect(await text(driver, '.weather-summary')).toMatch(/heroes are out in Middle-earth now\. 🐉/);
      await shot(driver, `realm-modern-${size}-weather`);
    } catch (error) {
      if (app) await shot(app.driver, `realm-modern-${size}-failed`).catch(() => undefined);
      throw error;
    } finally {
      await app?.quit();
    }
  });
});
