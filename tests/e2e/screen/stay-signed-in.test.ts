// Staying signed in, in the real app with a private keyring and the demo realm: one "Yes" and
// the next start is in the realm without a password; two kept accounts ask which; a switch
// offers the other; a key the realm revoked, and "/signout everywhere", leave the keyring.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { Key, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startRealmSim } from '../../../realm-sim/src/index.ts';
import { C } from '../../../realm-sim/src/protocol.ts';
import { revokeSignInKey } from '../../../realm-sim/src/realm/signin.ts';
import { driveApp, snapshotWindow, waitFor, type DrivenApp } from '../support/app.ts';
import { startDesktopSession, type DesktopSession } from '../support/desktop.ts';
import type { Style } from './play.ts';

const run = promisify(execFile);
type Sim = Awaited<ReturnType<typeof startRealmSim>>;

const BUTTONS: Record<Style, string> = {
  modern: 'button.modern-btn',
  legacy: '.action-btn > button',
  java: 'button.tj-btn',
};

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

async function press(driver: WebDriver, style: Style, label: string): Promise<void> {
  const button = await until<unknown>(
    driver,
    `return [...document.querySelectorAll(arguments[0])].find((b) => b.textContent.trim() === arguments[1] && !b.disabled) || null`,
    BUTTONS[style],
    label,
  );
  await driver.executeScript('arguments[0].scrollIntoView({ block: "center" }); arguments[0].click()', button);
  await driver.sleep(250);
}

async function typeAnswer(driver: WebDriver, text: string): Promise<void> {
  const field = await until<unknown>(driver, `return [...document.querySelectorAll('[role="dialog"] input')].at(-1) || null`);
  await driver.sleep(300);
  await (field as { sendKeys(...k: string[]): Promise<void> }).sendKeys(text, Key.ENTER);
  await waitFor(
    () => driver.executeScript<boolean>('return !arguments[0].isConnected', field).catch(() => true),
    (gone) => gone,
    20_000,
  );
}

function waitForStory(driver: WebDriver, text: string): Promise<boolean> {
  return until<boolean>(
    driver,
    `return (document.querySelector('[role="log"][aria-label="Story"]')?.textContent ?? '').includes(arguments[0])`,
    text,
  );
}

/** The picker's title and its buttons in order, once it shows. */
function picker(driver: WebDriver): Promise<{ title: string; names: string[] }> {
  return until(
    driver,
    `const stack = document.querySelector('.account-picker');
     if (!stack) return null;
     const box = stack.closest('[role="dialog"]');
     const title = box.querySelector('header, .tj-title')?.textContent ?? '';
     return { title, names: [...stack.querySelectorAll('button')].map((b) => b.textContent.trim()) };`,
  );
}

async function pick(driver: WebDriver, label: string): Promise<void> {
  const button = await until<unknown>(
    driver,
    `return [...document.querySelectorAll('.account-picker button')].find((b) => b.textContent.trim() === arguments[0]) || null`,
    label,
  );
  await driver.executeScript('arguments[0].click()', button);
}

describe('staying signed in, in the real app', () => {
  let sim: Sim;
  let session: DesktopSession;
  let app: DrivenApp | undefined;
  /**
   * The newest game connection's id when the app last started. The realm lists only open
   * connections, so a position in that list shifts when the quit app's socket closes late.
   */
  let lastIdBefore = 0;

  beforeAll(async () => {
    sim = await startRealmSim({ httpPort: 8043, realmPort: 43302, quiet: true });
    session = await startDesktopSession({ keyring: true });
  });
  afterAll(async () => {
    await app?.quit();
    await session?.close();
    await sim?.close();
  });

  /** The realm's kept list for this device, as the keyring holds it; null when there is none. */
  async function keyring(): Promise<string[] | null> {
    try {
      const { stdout } = await run('secret-tool', ['lookup', 'service', 'com.talvane5.desktop', 'username', 'main.accounts'], { env: session.env });
      return (JSON.parse(stdout) as { accounts: { name: string }[] }).accounts.map((a) => a.name);
    } catch {
      return null;
    }
  }

  async function start(style: Style): Promise<WebDriver> {
    await app?.quit();
    lastIdBefore = Math.max(0, ...sim.connections().map((c) => c.id));
    app = await driveApp(session);
    await app.driver.manage().window().setRect({ width: 1100, height: 800 });
    await app.driver.get(`talvane://app/index.html?style=${style}`);
    await until<boolean>(app.driver, `return document.querySelector('.ui-${style}') !== null`);
    return app.driver;
  }

  /** The key the app's first game connection since its start offered in its handshake ('' for none). */
  async function offeredKey(): Promise<string> {
    // The first connection since then that answered a handshake: on a busy machine a stray
    // connection (the quit app's socket, still closing) can come in between without answering.
    const answers = await waitFor(
      () =>
        sim
          .connections()
          .filter((c) => c.id > lastIdBefore)
          .map((c) => c.received.filter((p) => p.code === C.RESPONSE).map((p) => p.field ?? ''))
          .find((list) => list.length >= 9) ?? [],
      (list) => list.length >= 9,
      20_000,
    );
    return answers[8].replace(/^TALVANE_SIGNIN_WITH:/, '');
  }

  /**
   * A picture of the whole window as the desktop shows it, taken from outside: the driver's own
   * screenshots stop coming once a second copy of the app has run in the session.
   */
  async function shot(driver: WebDriver, name: string): Promise<void> {
    await driver.sleep(500);
    await snapshotWindow(session, name).catch((error: unknown) => console.warn(`the picture ${name} failed: ${String(error)}`));
  }

  /** Opens the settings at the Device page, takes its picture and closes it; gives the kept names shown. */
  async function keptInSettings(driver: WebDriver, style: Style): Promise<string[]> {
    await driver.executeScript(`document.querySelector('.ui-' + arguments[0] + ' .settings-btn').click()`, style);
    await until(driver, `return document.querySelector('[data-testid="settings-dialog"]') !== null`);
    await driver.executeScript(`[...document.querySelectorAll('.settings-tab')].find((t) => t.textContent === 'Device').click()`);
    const names = await until<string[]>(
      driver,
      `const rows = [...document.querySelectorAll('.kept-accounts li')];
       return rows.length > 0 ? rows.map((li) => li.firstChild.textContent) : null`,
    );
    await shot(driver, `signin-${style}-settings-kept`);
    await driver.executeScript(`[...document.querySelectorAll('[role="dialog"] button')].filter((b) => b.textContent === 'Close').at(-1).click()`);
    await until(driver, `return document.querySelector('[data-testid="settings-dialog"]') === null`);
    return names;
  }

  const keysOf = (account: string) => [...sim.world.signInKeys].filter(([, owner]) => owner === account).map(([key]) => key);

  it('keeps accounts through restarts, asks which, switches, and forgets revoked and signed-out keys', async () => {
    // A first start: a password sign-in and "Yes".
    let driver = await start('modern');
    await press(driver, 'modern', 'Log in');
    await until(driver, `return document.querySelector('.account-name-dialog') !== null`);
    await shot(driver, 'signin-modern-account-name-empty');
    await typeAnswer(driver, 'Frodo');
    await typeAnswer(driver, 'secret');
    await press(driver, 'modern', 'Yes');
    await waitFor(keyring, (names) => names !== null && names.length === 1, 20_000);
    expect(await keyring()).toEqual(['Frodo']);

    // The next start is in the realm as Frodo without a password, offering the realm's key.
    driver = await start('modern');
    await waitForStory(driver, 'Signed in as Frodo on this device.');
    const offered = await offeredKey();
    expect(offered).toMatch(/^[0-9a-f]{64}$/);
    expect(sim.world.signInKeys.has(offered)).toBe(false); // used up and renewed
    expect(keysOf('Frodo')).toHaveLength(1);

    // "Switch account" leaves the only named account: no picker, a password sign-in instead,
    // where the saved name is offered.
    await press(driver, 'modern', 'Switch account');
    await press(driver, 'modern', 'Log in');
    await until(driver, `return document.querySelector('.account-name-dialog select') !== null`);
    await shot(driver, 'signin-modern-account-name-saved');
    expect(await ask(driver, `return document.querySelector('.account-picker')`)).toBeNull();
    await typeAnswer(driver, 'Sam');
    await typeAnswer(driver, 'secret');
    await press(driver, 'modern', 'Yes');
    await waitFor(keyring, (names) => names?.length === 2, 20_000);
    expect(await keyring()).toEqual(['Sam', 'Frodo']);
    expect(await keptInSettings(driver, 'modern')).toEqual(['Sam', 'Frodo']);

    // Two kept accounts: "Which account?", newest first; "Another account" offers no key.
    driver = await start('legacy');
    expect(await picker(driver)).toEqual({ title: 'Which account?', names: ['Sam', 'Frodo', 'Another account'] });
    await shot(driver, 'signin-legacy-picker-open');
    await pick(driver, 'Another account');
    expect(await offeredKey()).toBe('');
    expect(await keptInSettings(driver, 'legacy')).toEqual(['Sam', 'Frodo']);
    await press(driver, 'legacy', 'Log in');
    await until(driver, `return document.querySelector('.account-name-dialog') !== null`);
    await shot(driver, 'signin-legacy-account-name');

    // Choosing Frodo signs in as Frodo; "Switch account" then offers Sam.
    driver = await start('java');
    expect((await picker(driver)).names).toEqual(['Sam', 'Frodo', 'Another account']);
    await shot(driver, 'signin-java-picker-open');
    await pick(driver, 'Frodo');
    await waitForStory(driver, 'Signed in as Frodo on this device.');
    // Frodo's sign-in brought a fresh key: Frodo is now the newest.
    expect(await keptInSettings(driver, 'java')).toEqual(['Frodo', 'Sam']);
    await press(driver, 'java', 'Switch account');
    expect(await picker(driver)).toEqual({ title: 'Switch account', names: ['Sam', 'Another account'] });
    await shot(driver, 'signin-java-picker-switch');
    await pick(driver, 'Sam');
    await waitForStory(driver, 'Signed in as Sam on this device.');

    // A key the realm revoked fails and leaves the keyring; the others stay.
    for (const key of keysOf('Sam')) revokeSignInKey(sim.world, key);
    driver = await start('modern');
    expect((await picker(driver)).names).toEqual(['Sam', 'Frodo', 'Another account']);
    await shot(driver, 'signin-modern-picker-open');
    await pick(driver, 'Sam');
    await waitFor(keyring, (names) => JSON.stringify(names) === JSON.stringify(['Frodo']), 20_000);

    await press(driver, 'modern', 'Log in');
    await until(driver, `return document.querySelector('.account-name-dialog') !== null`);
    await typeAnswer(driver, 'frodo');
    await typeAnswer(driver, 'secret');
    await press(driver, 'modern', 'No');
    await press(driver, 'modern', 'Thalion');
    await waitForStory(driver, 'Thalion steps into');
    // The chat field comes with the chat panel; until then the command goes out on the page's
    // socket in the chat packet's form.
    await driver.executeScript(`window.talvaneDesktop.socket.write('4\\0/signout everywhere\\0')`);
    await waitFor(keyring, (names) => names === null, 20_000);
    expect(keysOf('Frodo')).toEqual([]);

    // Nothing kept: no picker; in the java look the account-name question suggests the saved names.
    driver = await start('java');
    await press(driver, 'java', 'Log in');
    await until(driver, `return document.querySelector('#tj-saved-accounts') !== null`);
    expect(await ask(driver, `return [...document.querySelectorAll('#tj-saved-accounts [role="option"]')].map((o) => o.textContent)`)).toEqual(['frodo', 'sam']);
    // The names are part of the window, under the field: OK and Cancel stay clear of them.
    expect(
      await ask(
        driver,
        `const list = document.getElementById('tj-saved-accounts').getBoundingClientRect();
         const ok = [...document.querySelectorAll('.tj-window button')].find((b) => b.textContent === 'OK').getBoundingClientRect();
         return list.bottom <= ok.top && list.height > 0`,
      ),
    ).toBe(true);
    await shot(driver, 'signin-java-account-name');
  }, 300_000);
});
