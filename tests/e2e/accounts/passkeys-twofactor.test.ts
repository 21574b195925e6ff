// Passkeys through the browser and the two-factor set-up code, in the real app (our executable
// under Xvfb, driven by WebKitWebDriver) against the demo realm, in each style. The desktop's
// "browser" is a stand-in URL handler in the session's private XDG directories that records the
// address it is asked to open; the test then approves that ticket as the site's page would.
import { execFile } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { Key, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startRealmSim } from '../../../realm-sim/src/index.ts';
import { fromBase32, totp } from '../../../realm-sim/src/realm/twofactor.ts';
import { driveApp, snapshotWindow, waitFor, type DrivenApp } from '../support/app.ts';
import { startDesktopSession, type DesktopSession } from '../support/desktop.ts';
import { answer, ask, typeAnswer, until, waitForStory } from '../screen/app-play.ts';
import { DESKTOP, type Style } from '../screen/play.ts';

const run = promisify(execFile);
type Sim = Awaited<ReturnType<typeof startRealmSim>>;

const CHAT_FIELD: Record<Style, string> = { modern: '.modern-chat-field', legacy: '.chat-field', java: '.tj-entry' };

/** Makes the stand-in the session's handler for web addresses; returns the file it writes to. */
function installUrlRecorder(session: DesktopSession): string {
  const opened = join(session.home, 'opened-urls.txt');
  const script = join(session.home, 'record-url.sh');
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
  chmodSync(script, 0o755);
  const applications = join(session.env.XDG_DATA_HOME!, 'applications');
  mkdirSync(applications, { recursive: true });
  writeFileSync(
    join(applications, 'e2e-url-recorder.desktop'),
    `[Desktop Entry]\nType=Application\nName=Address recorder\nExec=${script} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n`,
  );
  mkdirSync(session.env.XDG_CONFIG_HOME!, { recursive: true });
  writeFileSync(
    join(session.env.XDG_CONFIG_HOME!, 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/http=e2e-url-recorder.desktop\nx-scheme-handler/https=e2e-url-recorder.desktop\n',
  );
  return opened;
}

const openedAddresses = (file: string) => (existsSync(file) ? readFileSync(file, 'utf8').split('\n').filter(Boolean) : []);

/** The passkey dialog's title and its buttons, once it shows; null while it does not. */
const passkeyDialog = (driver: WebDriver) =>
  ask<{ title: string; buttons: string[]; text: string }>(
    driver,
    `const box = document.querySelector('.passkey-dialog');
     if (!box) return null;
     return { title: box.querySelector('header')?.textContent ?? '', buttons: [...box.querySelectorAll('button')].map((b) => b.textContent.trim()), text: box.textContent };`,
  );

async function pressInDialog(driver: WebDriver, label: string): Promise<void> {
  await until<boolean>(
    driver,
    `const b = [...document.querySelectorAll('.passkey-dialog button')].find((b) => b.textContent.trim() === arguments[0]);
     if (!b) return false;
     b.click();
     return true;`,
    label,
  );
}

describe('passkeys and two-factor set-up, in the real app', () => {
  let sim: Sim;
  let session: DesktopSession;
  let app: DrivenApp | undefined;
  let opened: string;

  beforeAll(async () => {
    sim = await startRealmSim({ httpPort: 8043, realmPort: 43302, quiet: true });
    session = await startDesktopSession();
    opened = installUrlRecorder(session);
  });
  afterAll(async () => {
    await app?.quit();
    await session?.close();
    await sim?.close();
  });

  /** A picture of the window as X shows it: the driver's own screenshots do not come while this dialog is up. */
  async function shot(driver: WebDriver, name: string): Promise<string> {
    await driver.sleep(500);
    return snapshotWindow(session, name);
  }

  async function start(style: Style): Promise<WebDriver> {
    await app?.quit();
    app = await driveApp(session);
    await app.driver.manage().window().setRect(DESKTOP);
    await app.driver.get(`talvane://app/index.html?style=${style}`);
    await until<boolean>(app.driver, `return document.querySelector('.ui-${style}') !== null`);
    return app.driver;
  }

  it.each<Style>(['modern', 'legacy', 'java'])('%s: passkey login through the browser, Cancel, and a scanned set-up code', async (style) => {
    const driver = await start(style);
    const account = `Frodo${style}`;

    // Cancel while the realm offers "Cancel" answers 7: the realm says so and asks again.
    await answer(driver, style, 'Passkey login');
    await typeAnswer(driver, account);
    await waitFor(() => passkeyDialog(driver), (d) => d !== null, 20_000);
    await pressInDialog(driver, 'Cancel');
    await waitForStory(driver, 'The passkey step was cancelled.');
    expect(await passkeyDialog(driver)).toBeNull();

    // The login: the page opens in the "browser" with the ticket, and the app goes on by itself.
    const before = openedAddresses(opened).length;
    await answer(driver, style, 'Passkey login');
    await typeAnswer(driver, account);
    const first = await waitFor(() => passkeyDialog(driver), (d) => d !== null, 20_000);
    expect(first!.title).toBe('Log in with a passkey');
    expect(first!.buttons).toEqual(expect.arrayContaining(['Cancel', 'Open Browser']));
    expect(first!.text).toContain('The desktop app opens a secure Talvane page in your web browser for this step.');
    await shot(driver, `passkey-${style}-before`);
    await pressInDialog(driver, 'Open Browser');
    const address = await waitFor(() => openedAddresses(opened).slice(before), (list) => list.length > 0, 20_000);
    const m = /^http:\/\/[^/]+\/web-client\/passkey\.html#t=([0-9a-f]{64})$/.exec(address[0]);
    expect(m, address[0]).not.toBeNull();
    const ticket = m![1];
    expect(sim.world.passkeyStatus(ticket)).toBe('new');
    const pressed = await waitFor(() => passkeyDialog(driver), (d) => d?.buttons.includes('Open Browser Again') === true, 20_000);
    expect(pressed!.text).toContain('Finish in your web browser. This window continues by itself when you are done.');
    expect(pressed!.buttons).toContain("I'm done in the browser");
    await shot(driver, `passkey-${style}-after`);

    // The site's page approves the ticket; the poll sees it and the realm's "Done" is pressed.
    const verified = await fetch(`${sim.httpOrigin}/web-client/passkey/verify`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ ticket, response: { simulated: true } }),
    });
    expect(verified.status).toBe(200);
    await waitFor(() => passkeyDialog(driver), (d) => d === null, 20_000);
    await waitForStory(driver, 'Your passkey is accepted.');
    // A character of this case's own: the one an earlier case played may still stand in the realm.
    await answer(driver, style, 'Other');
    await typeAnswer(driver, `Pk${style}`);

    // Two-factor set-up: the code in the password prompt reads back as the realm's address.
    await waitForStory(driver, 'steps into');
    const field = await until<{ sendKeys(...k: string[]): Promise<void> }>(
      driver,
      `const f = document.querySelector(arguments[0]);
       return f && !f.disabled && f.getClientRects().length > 0 ? f : null;`,
      CHAT_FIELD[style],
    );
    await driver.executeScript('arguments[0].scrollIntoView({ block: "center" }); arguments[0].focus()', field);
    await field.sendKeys('/2fa', Key.ENTER);
    await until<boolean>(driver, `return document.querySelector('[role="dialog"] svg[aria-label="Set-up code"]') !== null`);
    const picture = await shot(driver, `twofactor-${style}-code`);
    const { stdout } = await run('zbarimg', ['--quiet', '--raw', '-Sdisable', '-Sqrcode.enable', picture]);
    const scanned = stdout.trim();
    const setup = new RegExp(`^otpauth://totp/Talvane:${account}\\?secret=([A-Z2-7]{32})&issuer=Talvane$`).exec(scanned);
    expect(setup, scanned).not.toBeNull();
    await typeAnswer(driver, totp(fromBase32(setup![1]), Date.now()));
    await waitForStory(driver, 'Two-factor sign-in is on for this account.');
  });
});
