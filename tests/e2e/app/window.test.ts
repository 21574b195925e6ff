// The one window as the desktop sees it: its size, its smallest size, its place and the colour
// behind the page.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startDesktopSession, type DesktopSession } from '../support/desktop.ts';
import { driveApp, snapshotWindow, waitFor, windowPixel, type DrivenApp } from '../support/app.ts';

// The test desktop's screen (support/desktop.ts).
const SCREEN = { width: 1600, height: 1000 };

describe('the window', () => {
  let session: DesktopSession;
  let app: DrivenApp;

  beforeAll(async () => {
    session = await startDesktopSession();
    app = await driveApp(session);
    await waitFor(() => app.driver.executeScript<string>('return document.readyState'), (s) => s === 'complete');
  });
  afterAll(async () => {
    await app?.quit();
    await session?.close();
  });

  it('opens at 1320 × 860, centred on the screen', async () => {
    const rect = await app.driver.manage().window().getRect();
    expect({ width: rect.width, height: rect.height }).toEqual({ width: 1320, height: 860 });
    expect({ x: rect.x, y: rect.y }).toEqual({ x: (SCREEN.width - 1320) / 2, y: (SCREEN.height - 860) / 2 });
    await waitFor(() => app.driver.executeScript<string>('return document.getElementById("root").textContent'), (t) => t.length > 0);
    await new Promise((r) => setTimeout(r, 500));
    await snapshotWindow(session, 'host-window');
  });

  it('shows the theme colour behind the page until the page paints', async () => {
    await app.driver.executeScript(`
      document.documentElement.style.setProperty('background', 'transparent', 'important');
      document.body.style.setProperty('background', 'transparent', 'important');
      // The client's root and any dialog it has portalled beside it.
      for (const element of document.body.children) element.style.setProperty('display', 'none', 'important');`);
    await waitFor(() => windowPixel(session, 660, 430), (c) => c === '#151a28', 5000);
    await app.driver.navigate().refresh();
  });

  it('cannot be made smaller than 420 × 560', async () => {
    await app.driver.manage().window().setRect({ width: 300, height: 300 });
    const small = await app.driver.manage().window().getRect();
    expect({ width: small.width, height: small.height }).toEqual({ width: 420, height: 560 });
    await app.driver.manage().window().setRect({ width: 700, height: 900 });
    const larger = await app.driver.manage().window().getRect();
    expect({ width: larger.width, height: larger.height }).toEqual({ width: 700, height: 900 });
  });
});
