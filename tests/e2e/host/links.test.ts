// Links that leave the client, clicked in the real app: each goes to the desktop's handler
// (here a stand-in that notes what it was asked to open) or stays put, by one rule.
import { Button, Key, type WebElement } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startDesktopSession, type DesktopSession } from '../support/desktop.ts';
import { driveApp, waitFor, type DrivenApp } from '../support/app.ts';
import { installUrlHandler, pageReady, type UrlHandler } from './host-support.ts';

const OURS = 'talvane://app/index.html';
const LINKS = {
  http: 'http://example.test/h',
  https: 'https://example.test/s',
  mailto: 'mailto:help@example.test',
  tel: 'tel:+4412345',
  javascript: 'javascript:void(window.__ran = true)',
  relative: 'elsewhere.html',
} as const;
type Kind = keyof typeof LINKS;
type How = 'plain' | '_blank' | 'ctrl' | 'shift' | 'meta' | 'alt' | 'middle';

// What reaches the desktop's handler: web, mail and phone links, however they are clicked (the
// host's click rule, or its navigation rule for the gestures the click rule leaves alone), and
// nothing else; the game's page is never replaced by what the link points at.
const OUTSIDE: Kind[] = ['http', 'https', 'mailto', 'tel'];
const expected = (kind: Kind): string | null => (OUTSIDE.includes(kind) ? LINKS[kind] : null);

describe('links that leave the client', () => {
  let session: DesktopSession;
  let app: DrivenApp;
  let handler: UrlHandler;

  beforeAll(async () => {
    session = await startDesktopSession();
    handler = installUrlHandler(session);
    app = await driveApp(session);
    await pageReady(app.driver);
  });
  afterAll(async () => {
    await app?.quit();
    await session?.close();
  });

  async function link(kind: Kind, blank: boolean): Promise<WebElement> {
    return app.driver.executeScript<WebElement>(
      `document.getElementById('e2e-links')?.remove();
       const box = document.createElement('div');
       box.id = 'e2e-links';
       box.style.cssText = 'position:fixed;left:20px;top:20px;z-index:2147483647;background:#fff;padding:8px';
       const a = document.createElement('a');
       a.href = arguments[0];
       a.textContent = 'the link';
       if (arguments[1]) a.target = '_blank';
       box.append(a);
       document.body.append(box);
       return a;`,
      LINKS[kind],
      blank,
    );
  }

  async function click(element: WebElement, how: How): Promise<void> {
    const actions = app.driver.actions({ async: true });
    const key = { ctrl: Key.CONTROL, shift: Key.SHIFT, meta: Key.META, alt: Key.ALT }[how as 'ctrl'];
    if (how === 'middle') {
      await actions.move({ origin: element }).press(Button.MIDDLE).release(Button.MIDDLE).perform();
    } else if (key) {
      await actions.keyDown(key).move({ origin: element }).click().keyUp(key).perform();
    } else {
      await actions.move({ origin: element }).click().perform();
    }
  }

  const hows: How[] = ['plain', '_blank', 'ctrl', 'shift', 'meta', 'alt', 'middle'];
  it.each(hows)('%s clicks', async (how) => {
    const got: Record<string, string | null> = {};
    const want: Record<string, string | null> = {};
    for (const kind of Object.keys(LINKS) as Kind[]) {
      const before = handler.opened().length;
      await click(await link(kind, how === '_blank'), how);
      const expectedUrl = expected(kind);
      if (expectedUrl) await waitFor(() => handler.opened().length, (n) => n > before, 5000).catch(() => undefined);
      else await new Promise((r) => setTimeout(r, 400));
      got[kind] = handler.opened().slice(before).join(' ') || null;
      want[kind] = expectedUrl;
      // Whatever the link, the view stays on our client and nothing ran from a link.
      expect(await app.driver.getCurrentUrl()).toMatch(/^talvane:\/\/app\//);
      expect(await app.driver.executeScript('return window.__ran === true')).toBe(false);
    }
    expect(got).toEqual(want);
    // A relative link is a page of our own client; start the next row from the client's page.
    if ((await app.driver.getCurrentUrl()) !== OURS) {
      await app.driver.get(OURS);
      await pageReady(app.driver);
    }
  });
});
