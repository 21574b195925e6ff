// Only our own page commands the host: not an iframe, not a document the view was steered to.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startDesktopSession, type DesktopSession } from '../support/desktop.ts';
import { driveApp, waitFor, type DrivenApp } from '../support/app.ts';
import { callHost, pageReady } from './host-support.ts';

const OURS = 'talvane://app/index.html';

describe('who may command the host', () => {
  let session: DesktopSession;
  let app: DrivenApp;

  beforeAll(async () => {
    session = await startDesktopSession();
    app = await driveApp(session);
    await pageReady(app.driver);
  });
  afterAll(async () => {
    await app?.quit();
    await session?.close();
  });

  const ownCommandWorks = async () =>
    expect(await callHost(app.driver, 'tray_status', { name: 'Frodo' })).toEqual({ ok: true, value: null });

  it('our page commands; an about:blank iframe finds no road to the host', async () => {
    await ownCommandWorks();
    const seen = await app.driver.executeScript<{ handler: string; mark: boolean }>(`
      const frame = document.createElement('iframe');
      document.body.append(frame);
      const w = frame.contentWindow;
      return { handler: typeof (w.webkit && w.webkit.messageHandlers && w.webkit.messageHandlers.talvane), mark: w.document.documentElement.hasAttribute('data-talvane-host') };
    `);
    expect(seen).toEqual({ handler: 'undefined', mark: false });
    expect(await callHost(app.driver, 'tray_status', { name: 'Mallory' }, 'document.querySelector("iframe").contentWindow', 1000)).toEqual({
      ok: false,
      error: 'no answer',
    });
    // Nor does our own page's world hold the handler itself: only the relay does.
    expect(await app.driver.executeScript('return typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.talvane)')).toBe(
      'undefined',
    );
  });

  it('the view refuses to leave our client for a data:, file:, about: or foreign-host document', async () => {
    for (const target of ['data:text/html,<p>foreign</p>', 'file:///etc/hostname', 'about:config', 'talvane://other/index.html']) {
      await app.driver.executeScript(`location.href = arguments[0]`, target);
      await new Promise((r) => setTimeout(r, 300));
      expect(await app.driver.getCurrentUrl()).toBe(OURS);
      await ownCommandWorks();
    }
    // A data: iframe never loads our relay either.
    const framed = await app.driver.executeAsyncScript<string>(`
      const done = arguments[arguments.length - 1];
      const frame = document.createElement('iframe');
      frame.src = 'data:text/html,<p>foreign</p>';
      frame.onload = () => { try { done(String(frame.contentWindow.location.href)); } catch (e) { done('cross-origin'); } };
      setTimeout(() => done('not loaded'), 1500);
      document.body.append(frame);
    `);
    expect(framed).not.toContain('data:');
    await waitFor(() => app.driver.getCurrentUrl(), (url) => url === OURS);
    await ownCommandWorks();
  });
});
