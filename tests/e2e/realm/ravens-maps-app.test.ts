// Ravens and maps in the real app: our executable under Xvfb, driven by WebKitWebDriver, against
// the realm simulator. A player writes to Gimrek and sees the raven read, walks to a signpost
// with the map and sails the sub-realms.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { By, Key, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startRealmSim } from '../../../realm-sim/src/index.ts';
import { driveApp, waitFor, type DrivenApp } from '../support/app.ts';
import { startDesktopSession, type DesktopSession } from '../support/desktop.ts';
import { DESKTOP, artefacts, type Style } from '../screen/play.ts';

type Sim = Awaited<ReturnType<typeof startRealmSim>>;

const BUTTONS: Record<Style, string> = { modern: 'button.modern-btn', legacy: '.action-btn > button', java: 'button.tj-btn' };

function ask<T>(driver: WebDriver, script: string, ...args: unknown[]): Promise<T | null> {
  return Promise.race([
    driver.executeScript<T>(script, ...args).catch(() => null),
    new Promise<null>((resolve) => setTimeout(() => resolve(null), 5000)),
  ]);
}

const until = <T,>(driver: WebDriver, script: string, ...args: unknown[]) =>
  waitFor(() => ask<T>(driver, script, ...args) as Promise<T>, (v) => Boolean(v), 20_000);

async function clickText(driver: WebDriver, selector: string, text: string): Promise<void> {
  const el = await until<unknown>(
    driver,
    `return [...document.querySelectorAll(arguments[0])].find((b) => b.textContent.trim() === arguments[1] && !b.disabled) || null`,
    selector,
    text,
  );
  await driver.executeScript('arguments[0].scrollIntoView({ block: "center" }); arguments[0].click()', el);
  await driver.sleep(250);
}

const answer = (driver: WebDriver, style: Style, label: string) => clickText(driver, BUTTONS[style], label);

async function typeAnswer(driver: WebDriver, text: string): Promise<void> {
  const field = await until<unknown>(driver, `return document.querySelector('[role="dialog"] input')`);
  await driver.sleep(300);
  await (field as { sendKeys(...k: string[]): Promise<void> }).sendKeys(text, Key.ENTER);
  await waitFor(() => driver.executeScript<boolean>('return !arguments[0].isConnected', field).catch(() => true), (gone) => gone, 20_000);
}

const storyHas = (driver: WebDriver, text: string) =>
  until<boolean>(driver, `return (document.querySelector('[role="log"][aria-label="Story"]')?.textContent ?? '').includes(arguments[0])`, text);

const dialogHas = (driver: WebDriver, text: string) =>
  until<boolean>(driver, `return [...document.querySelectorAll('[role="dialog"]')].some((d) => d.textContent.includes(arguments[0]))`, text);

/**
 * The page beneath an open window as the web view has it: blurred by a filter on the root, with
 * nothing inside composited on its own (a layer hint or a running animation there would make the
 * blur a per-frame cost again), and the windows themselves outside the blurred root.
 */
function pageBeneath(driver: WebDriver) {
  return ask<{ filter: string; layered: string[]; running: number; windowsInside: number }>(
    driver,
    `const root = document.getElementById('root');
     const layered = [...root.querySelectorAll('*')]
       .filter((el) => getComputedStyle(el).willChange !== 'auto')
       .map((el) => el.tagName.toLowerCase() + '.' + String(el.getAttribute('class') ?? '').split(' ')[0]);
     const running = document.getAnimations().filter((a) => a.playState === 'running' && a.effect?.target && root.contains(a.effect.target)).length;
     return { filter: getComputedStyle(root).filter, layered, running, windowsInside: root.querySelectorAll('[role="dialog"]').length };`,
  );
}

async function shot(driver: WebDriver, name: string): Promise<void> {
  mkdirSync(artefacts, { recursive: true });
  await driver.sleep(400);
  await ask(driver, `document.body.style.opacity = '0.999'; requestAnimationFrame(() => { document.body.style.opacity = ''; });`);
  const picture = await Promise.race([driver.takeScreenshot(), new Promise<null>((resolve) => setTimeout(() => resolve(null), 10_000))]);
  if (picture === null) {
    console.warn(`the screenshot ${name} did not come within 10 s`);
    return;
  }
  writeFileSync(join(artefacts, `${name}.png`), picture, 'base64');
}

async function enter(driver: WebDriver, style: Style, name: string): Promise<void> {
  await driver.manage().window().setRect({ width: DESKTOP.width, height: DESKTOP.height });
  await driver.get(`talvane://app/index.html?style=${style}`);
  await until<boolean>(driver, `return document.querySelector('.ui-${style}') !== null`);
  await answer(driver, style, 'Log in');
  await typeAnswer(driver, 'frodo');
  await typeAnswer(driver, 'secret');
  await answer(driver, style, 'No');
  await answer(driver, style, 'Other');
  await typeAnswer(driver, name);
  await storyHas(driver, `${name} steps into`);
}

/** Writes to Gimrek from an open ravens window, then watches the raven read and removes it. */
async function writeToGimrek(driver: WebDriver, style: Style): Promise<void> {
  const to = await driver.findElement(By.css('.ravens-window input.ravens-field'));
  await to.clear();
  await to.sendKeys('Gimrek');
  await driver.findElement(By.css('.ravens-window textarea.ravens-field')).sendKeys(`Greetings from the ${style} style`);
  await clickText(driver, '.ravens-window button', 'Send raven');
  await dialogHas(driver, 'Your raven flies to Gimrek.');
  await clickText(driver, '.ravens-window [role="tab"]', 'Sent');
  await dialogHas(driver, 'Not read yet');
  await shot(driver, `ravens-${style}-sent-not-read`);
  // Gimrek reads within a couple of seconds; the Sent tab asks again each time it is entered.
  await waitFor(
    async () => {
      await clickText(driver, '.ravens-window [role="tab"]', 'Inbox');
      await clickText(driver, '.ravens-window [role="tab"]', 'Sent');
      await driver.sleep(300);
      return ask<boolean>(driver, `return document.querySelector('.ravens-window .ravens-read') !== null`);
    },
    (read) => Boolean(read),
    20_000,
  );
  await shot(driver, `ravens-${style}-sent-read`);
  await clickText(driver, '.ravens-window button', 'Remove');
  await dialogHas(driver, "You haven't sent any ravens yet.");
  await clickText(driver, '.ravens-window .ravens-footer button', 'Close');
  await waitFor(() => ask<number>(driver, `return document.querySelectorAll('.ravens-window').length`), (n) => n === 0, 20_000);
}

/** Picks Bilbo's signpost on the given map and walks there. */
async function walkToSignpost(driver: WebDriver, mapSelector: string): Promise<void> {
  await driver.executeScript(
    `const svg = document.querySelector(arguments[0] + ' svg.map-svg');
     const sign = [...svg.querySelectorAll('.map-sign')].find((t) => (t.querySelector('title')?.textContent ?? '').includes('Bilbo'));
     const box = sign.getBoundingClientRect();
     svg.dispatchEvent(new MouseEvent('click', { bubbles: true, clientX: box.left + box.width / 2, clientY: box.top + box.height / 2 }));`,
    mapSelector,
  );
  await clickText(driver, `${mapSelector} button`, 'Walk there');
  await storyHas(driver, 'A signpost by Bilbo reads: "Beware: trolls to the east"');
}

const SAILS: [string, string][] = [
  ['eressea', 'TOL ERESSËA'],
  ['valinor', 'VALINOR'],
  ['cairandros', 'CAIR ANDROS'],
  ['tolfalas', 'TOLFALAS'],
  ['rhun', 'THE SEA OF RHÛN'],
  ['isles', 'THE ISLES OF THE WEST'],
  ['numenor', 'DROWNED NÚMENOR'],
];

describe('ravens and maps in the real app', () => {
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

  // The chat input arrives with the chat panel; until then the realm's own chat handler takes
  // the "/sail" line a player would type.
  const sail = (name: string, where: string) =>
    (sim.world.present.get(name.toLowerCase()) as unknown as { chat(text: string): void }).chat(`/sail ${where}`);

  async function run(style: Style, body: (driver: WebDriver, name: string) => Promise<void>): Promise<void> {
    let app: DrivenApp | undefined;
    try {
      app = await driveApp(session);
      const name = `Raven${style}`;
      await enter(app.driver, style, name);
      await body(app.driver, name);
    } catch (error) {
      if (app) await shot(app.driver, `ravens-maps-${style}-failed`).catch(() => undefined);
      throw error;
    } finally {
      await app?.quit();
    }
  }

  it('modern: reads Gimrek, replies, watches it read; walks to a signpost; sails every sub-realm', async () => {
    await run('modern', async (driver, name) => {
      await until<boolean>(driver, `return document.querySelector('.ravens-button .ravens-badge')?.textContent === '2'`);
      await shot(driver, 'ravens-modern-button-badge');
      await driver.executeScript(`document.querySelector('button.ravens-button').click()`);
      await dialogHas(driver, 'Trolls seen east of the Weather Hills');
      await shot(driver, 'ravens-modern-window');
      expect(await driver.executeScript<string>(`return document.querySelector('.ravens-button').getAttribute('aria-label')`)).toBe('Ravens');
      const reply = await until<unknown>(
        driver,
        `return [...document.querySelectorAll('.ravens-card')].find((c) => c.textContent.includes('Trolls seen'))?.querySelector('button') ?? null`,
      );
      await driver.executeScript('arguments[0].click()', reply);
      expect(await driver.findElement(By.css('.ravens-window input.ravens-field')).getAttribute('value')).toBe('Gimrek');
      await writeToGimrek(driver, 'modern');

      await until<boolean>(driver, `return document.querySelector('.modern-map svg.map-svg') !== null`);
      await shot(driver, 'maps-modern-panel-map');
      await walkToSignpost(driver, '.modern-map');
      await shot(driver, 'maps-modern-panel-after-walk');
      await clickText(driver, '.modern-map .map-toggle', 'Move');
      await until<boolean>(driver, `return document.querySelector('.modern-map .modern-compass, .modern-map [aria-label="North"]') !== null`);
      await shot(driver, 'maps-modern-panel-move');
      await clickText(driver, '.modern-map .map-toggle', 'Map');

      await driver.executeScript(`document.querySelector('button[aria-label="Open the full map"]').click()`);
      await until<boolean>(driver, `return document.querySelector('.full-map svg.map-svg') !== null`);
      await shot(driver, 'maps-modern-full-whole');
      await clickText(driver, '.full-map .map-pill', 'Near me');
      await shot(driver, 'maps-modern-full-near');
      expect(await pageBeneath(driver)).toEqual({ filter: 'blur(3px)', layered: [], running: 0, windowsInside: 0 });
      await clickText(driver, '.full-map-foot button', 'Close');
      await until<boolean>(driver, `return document.querySelector('.full-map') === null`);
      // Sharp again, and the side map's own layers are back.
      expect(await pageBeneath(driver)).toMatchObject({ filter: 'none', layered: expect.arrayContaining(['svg.map-svg']) });

      for (const [where, heading] of SAILS) {
        sail(name, where);
        await until<boolean>(driver, `return (document.querySelector('.modern-map .map-heading')?.textContent ?? '').startsWith(arguments[0])`, heading);
        await driver.executeScript(`document.querySelector('button[aria-label="Open the full map"]').click()`);
        await until<boolean>(driver, `return (document.querySelector('.full-map .map-heading')?.textContent ?? '').startsWith(arguments[0])`, heading);
        await shot(driver, `maps-modern-full-${where}`);
        if (where === 'tolfalas' || where === 'isles') {
          // Row or walk to a picked point on the sub-realm map and arrive there.
          // A point a little west and north of the character: still on the same isle.
          await driver.executeScript(
            `const svg = document.querySelector('.full-map svg.map-svg');
             const dot = document.querySelector('.full-map .map-overlay .map-dot circle:last-child').getBoundingClientRect();
             svg.dispatchEvent(new MouseEvent('click', { bubbles: true, clientX: dot.left + dot.width / 2 - 24, clientY: dot.top + dot.height / 2 - 14 }));`,
          );
          await shot(driver, `maps-modern-full-${where}-target`);
          await clickText(driver, '.full-map button', 'Walk there');
          await storyHas(driver, 'You walk to');
          await shot(driver, `maps-modern-panel-${where}`);
        }
        await clickText(driver, '.full-map-foot button', 'Close');
      }
      sail(name, 'home');
      await until<boolean>(driver, `return document.querySelector('.modern-map .map-modes') !== null`);
    });
  });

  it('legacy: "Send a raven" from the player information opens the legacy window; the raven is read', async () => {
    await run('legacy', async (driver) => {
      await answer(driver, 'legacy', 'More');
      await answer(driver, 'legacy', 'Player info');
      await clickText(driver, '[role="dialog"] button', 'Send a raven');
      await until<boolean>(driver, `return document.querySelector('.ravens-window.ravens-legacy input.ravens-field') !== null`);
      await shot(driver, 'ravens-legacy-window-compose');
      await writeToGimrek(driver, 'legacy');
    });
  });

  it('java: the full map walks to a signpost and sails to Tolfalas and the Isles', async () => {
    await run('java', async (driver, name) => {
      // What the java Map icon does.
      await driver.executeScript(`window.dispatchEvent(new CustomEvent('talvane-full-map'))`);
      await until<boolean>(driver, `return document.querySelector('.full-map svg.map-svg') !== null`);
      await shot(driver, 'maps-java-full-whole');
      await walkToSignpost(driver, '.full-map');
      await shot(driver, 'maps-java-after-walk');
      for (const [where, heading] of SAILS.filter(([w]) => w === 'tolfalas' || w === 'isles')) {
        sail(name, where);
        await driver.executeScript(`window.dispatchEvent(new CustomEvent('talvane-full-map'))`);
        await until<boolean>(driver, `return (document.querySelector('.full-map .map-heading')?.textContent ?? '').startsWith(arguments[0])`, heading);
        await shot(driver, `maps-java-full-${where}`);
      }
    });
  });
});
