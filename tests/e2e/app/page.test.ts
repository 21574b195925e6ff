// The real executable in a real window: the client comes from our own scheme under the
// content-security policy, and local storage outlives a restart.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { startDesktopSession, type DesktopSession } from '../support/desktop.ts';
import { driveApp, waitFor, type DrivenApp } from '../support/app.ts';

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

  it('keeps local storage from one run to the next', async () => {
    const token = `kept-${Date.now()}`;
    app = await open();
    await app.driver.executeScript(`localStorage.setItem('talvane.e2e', '${token}')`);
    await app.quit();
    app = await open();
    expect(await app.driver.executeScript(`return localStorage.getItem('talvane.e2e')`)).toBe(token);
  });
});
