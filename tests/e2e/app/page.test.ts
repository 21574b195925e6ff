// The real executable in a real window: the client comes from our own scheme under the
// content-security policy, and local storage outlives a restart.
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { startDesktopSession, type DesktopSession } from '../support/desktop.ts';
import { driveApp, waitFor, type DrivenApp } from '../support/app.ts';

const client = fileURLToPath(new URL('../../../build/client', import.meta.url));
const scripts = readdirSync(join(client, 'assets')).filter((name) => name.endsWith('.js'));

describe('the app serves its compiled-in client', () => {
  let session: DesktopSession;
  let app: DrivenApp | undefined;

  beforeEach(async () => {
    session = await startDesktopSession();
  });
  afterEach(async () => {
    await app?.quit();
    app = undefined;
    await session.close();
  });

  async function open(): Promise<DrivenApp> {
    const driven = await driveApp(session);
    await waitFor(
      () => driven.driver.executeScript<string>('return document.readyState'),
      (state) => state === 'complete',
    );
    return driven;
  }

  it('loads the page from our scheme and renders the client', async () => {
    app = await open();
    const url = await app.driver.getCurrentUrl();
    expect(url).toBe('talvane://app/index.html');
    expect(await app.driver.getTitle()).toBe('Talvane');
    const text = await waitFor(
      () => app!.driver.executeScript<string>('return document.getElementById("root").textContent'),
      (t) => t.length > 0,
    );
    expect(text.trim().length).toBeGreaterThan(0);
  });

  it('runs the recorded inline script but no other inline script', async () => {
    app = await open();
    // The page's own boot script is listed by hash in the policy, so it ran.
    expect(await app.driver.executeScript('return document.documentElement.getAttribute("data-style")')).toBe('modern');
    const result = await app.driver.executeAsyncScript<{ ran: boolean; violations: string[] }>(`
      const done = arguments[arguments.length - 1];
      const violations = [];
      document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective));
      window.__smuggled = false;
      const s = document.createElement('script');
      s.textContent = 'window.__smuggled = true';
      document.head.appendChild(s);
      setTimeout(() => done({ ran: window.__smuggled, violations }), 200);
    `);
    expect(result.ran).toBe(false);
    expect(result.violations.join(' ')).toContain('script-src');
  });

  it('starts from a script without the component kit and fetches the dialogs from their own file', async () => {
    // The web view parses the whole start-up script before the first frame: the kit and the
    // dialogs belong in the file the dialog layer's import fetches later.
    const startup = /<script type="module"[^>]*src="\.\/assets\/([^"]+)"/.exec(readFileSync(join(client, 'index.html'), 'utf8'))?.[1];
    const layer = scripts.find((name) => name.startsWith('DialogLayer-'));
    expect(startup).toBeDefined();
    expect(layer).toBeDefined();
    expect(readFileSync(join(client, 'assets', startup!), 'utf8')).not.toContain('--chakra-');
    expect(readFileSync(join(client, 'assets', layer!), 'utf8')).toContain('--chakra-');
    app = await open();
    const loaded = await app.driver.executeAsyncScript<string>(`
      const done = arguments[arguments.length - 1];
      import('./assets/${layer}').then((m) => done(typeof m.DialogLayer), (e) => done('failed: ' + e));
    `);
    expect(loaded).toBe('function');
  });

  it('keeps local storage from one run to the next', async () => {
    const token = `kept-${Date.now()}`;
    app = await open();
    await app.driver.executeScript(`localStorage.setItem('talvane.e2e', '${token}')`);
    await app.quit();
    app = await open();
    expect(await app.driver.executeScript(`return localStorage.getItem('talvane.e2e')`)).toBe(token);
  });
});
