// What a new player meets in the demo realm, checked where layout decides it: the built client in
// Chromium against the realm simulator. Each case saves a picture of the moment it checks (under
// build/artefacts/screens, named "layout-…"); SHOTS_TAG adds a tag to the names, so pictures of
// two builds can sit side by side.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { startRealmSim } from '../../../realm-sim/src/index.ts';
import { join } from 'node:path';
import { DESKTOP, answer, artefacts, dialogButton, ensureClientBuilt, openClient, screenshot, typeAnswer, waitForStory, type ClientPage, type Style } from './play.ts';

type Sim = Awaited<ReturnType<typeof startRealmSim>>;

const NARROW = { width: 420, height: 860 };
const PHONE = { width: 390, height: 844 };
const tag = process.env.SHOTS_TAG ? `-${process.env.SHOTS_TAG}` : '';
const shot = (page: Page, name: string) => screenshot(page, `layout-${name}${tag}`);

let sim: Sim;
let count = 0;

beforeAll(async () => {
  ensureClientBuilt();
  sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
});
afterAll(async () => {
  await sim?.close();
});

async function withClient(style: Style, viewport: { width: number; height: number }, run: (client: ClientPage) => Promise<void>) {
  const client = await openClient(sim.httpOrigin, style, viewport, viewport.width < 500);
  try {
    await run(client);
    expect(client.console.filter((line) => line.startsWith('pageerror'))).toEqual([]);
  } catch (error) {
    await shot(client.page, `failed-${style}-${viewport.width}`).catch(() => undefined);
    throw error;
  } finally {
    await client.close();
  }
}

/** Signs in with a fresh character and waits for the realm's main buttons. */
async function enterRealm(page: Page, style: Style, before?: { signIn?: () => Promise<void>; choose?: () => Promise<void> }) {
  await answer(page, style, 'Log in');
  await typeAnswer(page, 'frodo');
  await typeAnswer(page, 'secret');
  await before?.signIn?.();
  await answer(page, style, 'No');
  await before?.choose?.();
  await answer(page, style, 'Other');
  const name = `Walker${String.fromCharCode(97 + (count++ % 26))}${String.fromCharCode(97 + Math.floor(Math.random() * 26))}`;
  await typeAnswer(page, name);
  await waitForStory(page, `${name} steps into`);
  await page.locator('button.modern-btn, .action-btn > button, button.tj-btn', { hasText: 'Look' }).first().waitFor();
  return name;
}

/** The answer buttons whose label does not fit, across or down: their text, with the room they had. */
function cutLabels(page: Page): Promise<string[]> {
  return page.evaluate(() =>
    [...document.querySelectorAll<HTMLButtonElement>('button.modern-btn:not(.modern-cbtn)')]
      .filter((b) => !b.disabled)
      .flatMap((b) => [b, ...b.querySelectorAll<HTMLElement>('*')])
      .filter((el) => el.scrollWidth > el.clientWidth || el.scrollHeight > el.clientHeight + 1)
      .map((el) => `${el.textContent} (${el.scrollWidth}×${el.scrollHeight} in ${el.clientWidth}×${el.clientHeight})`),
  );
}

/** Waits for the realm's next set of buttons, the one that offers `label`. */
async function waitForLabel(page: Page, label: string) {
  await page.waitForFunction(
    (text) => [...document.querySelectorAll<HTMLButtonElement>('button.modern-btn')].some((b) => b.textContent?.trim() === text && !b.disabled),
    label,
    { timeout: 15_000 },
  );
}

describe('modern answer buttons', () => {
  it.each([
    ['desktop', DESKTOP],
    ['420', NARROW],
  ] as const)('show every label of the demo realm whole at %s width', async (size, viewport) => {
    await withClient('modern', viewport, async ({ page }) => {
      const cut: string[] = [];
      const look = async (menu: string, label: string) => {
        await waitForLabel(page, label);
        await shot(page, `buttons-${menu}-${size}`);
        cut.push(...(await cutLabels(page)));
      };
      await look('sign-in', 'Passkey login');
      await enterRealm(page, 'modern', {
        choose: () => look('characters', 'Switch account'),
      });
      await look('main', 'Encounter');
      await answer(page, 'modern', 'Encounter');
      await look('encounters', 'The marsh');
      await answer(page, 'modern', 'Back');
      await answer(page, 'modern', 'More');
      await look('more', 'Scoreboard');
      expect(cut).toEqual([]);
    });
  });
});

describe('the answer buttons\' tooltip', () => {
  it.each(['modern', 'java'] as const)('%s: goes when the buttons under it change or a dialog opens', async (style) => {
    await withClient(style, DESKTOP, async ({ page }) => {
      const css = style === 'modern' ? 'button.modern-btn' : 'button.tj-btn';
      const tip = page.getByRole('tooltip');
      const button = page.locator(css, { hasText: /^\s*Log in\s*$/ });
      await button.waitFor();
      await button.hover();
      await expect.poll(() => tip.textContent(), { timeout: 5000 }).toBe('Log in (key 1)');
      await shot(page, `tooltip-${style}-shown`);
      // The key answers without moving the pointer: the next question's dialog opens over it.
      await page.keyboard.press('Digit1');
      await page.locator('[role="dialog"] input').first().waitFor();
      await shot(page, `tooltip-${style}-dialog`);
      expect(await tip.count()).toBe(0);
      await typeAnswer(page, 'frodo');
      await typeAnswer(page, 'secret');
      // The pointer rests where "Log in" was, now "Yes": a new hint waits for it to move.
      const no = page.locator(css, { hasText: /^\s*No\s*$/ });
      await no.waitFor();
      await no.hover();
      await expect.poll(() => tip.textContent(), { timeout: 5000 }).toBe('No (key 2)');
      await page.keyboard.press('Digit2');
      await page.locator(css, { hasText: /^\s*Other\s*$/ }).waitFor();
      await shot(page, `tooltip-${style}-replaced`);
      expect(await tip.count()).toBe(0);
    });
  });
});

/** The contrast ratio of the text in each cell against what is painted behind it. */
function cellContrasts(page: Page): Promise<number[]> {
  return page.evaluate(() => {
    const channels = (css: string) => (css.match(/[\d.]+/g) ?? []).map(Number);
    const luminance = ([r, g, b]: number[]) => {
      const lin = (c: number) => (c / 255 <= 0.03928 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4);
      return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
    };
    // What is behind an element: its own and its ancestors' fills, laid over each other.
    const behind = (el: Element | null): number[] => {
      const layers: number[][] = [];
      for (let at = el; at; at = at.parentElement) {
        const [r, g, b, a = 1] = channels(getComputedStyle(at).backgroundColor);
        if (a > 0) layers.push([r, g, b, a]);
        if (a >= 1) break;
      }
      let colour = [255, 255, 255];
      for (const [r, g, b, a] of layers.reverse()) colour = [r * a + colour[0] * (1 - a), g * a + colour[1] * (1 - a), b * a + colour[2] * (1 - a)];
      return colour;
    };
    const dialog = [...document.querySelectorAll('[role="dialog"]')].at(-1)!;
    return [...dialog.querySelectorAll('td, th')]
      .filter((cell) => cell.textContent?.trim())
      .map((cell) => {
        const [l1, l2] = [luminance(channels(getComputedStyle(cell).color)), luminance(behind(cell))].sort((a, b) => b - a);
        return (l1 + 0.05) / (l2 + 0.05);
      });
  });
}

/** How far the open dialog's box reaches past the window or its own width. */
function dialogOverflow(page: Page) {
  return page.evaluate(() => {
    const dialog = [...document.querySelectorAll<HTMLElement>('[role="dialog"]')].at(-1)!;
    const box = dialog.getBoundingClientRect();
    const wide = [dialog, ...dialog.querySelectorAll<HTMLElement>('*')].filter((el) => el.scrollWidth > el.clientWidth + 1 && getComputedStyle(el).overflowX !== 'visible');
    return { left: box.left, right: box.right, view: window.innerWidth, scrolledSideways: wide.map((el) => el.className || el.tagName) };
  });
}

async function openMore(page: Page, style: Style, item: string) {
  await answer(page, style, 'More');
  await answer(page, style, item);
  await page.locator('[role="dialog"]').last().waitFor();
}

describe('the sheets', () => {
  // The sheets with striped tables, in each style and appearance that draws them its own way.
  it.each([
    ['Connection', 'modern', 'desktop', 'dark', DESKTOP],
    ['Connection', 'modern', 'phone', 'dark', PHONE],
    ['Connection', 'modern', 'desktop', 'light', DESKTOP],
    ['Connection', 'legacy', 'phone', '', PHONE],
    ['Connection', 'java', 'desktop', '', DESKTOP],
    ['Scoreboard', 'modern', 'desktop', 'light', DESKTOP],
  ] as const)('%s: readable and within the window, %s style at %s size, appearance %j', async (item, style, size, appearance, viewport) => {
    await withClient(style, viewport, async ({ page }) => {
      if (appearance) {
        await page.evaluate((a) => {
          const key = 'talvane.desktop.settings';
          localStorage.setItem(key, JSON.stringify({ ...JSON.parse(localStorage.getItem(key) ?? '{}'), appearance: a }));
        }, appearance);
        await page.reload();
      }
      await enterRealm(page, style);
      await openMore(page, style, item);
      await page.locator('[role="dialog"]').last().locator('td').nth(3).waitFor();
      await shot(page, `${item.toLowerCase()}-${style}-${size}${appearance ? `-${appearance}` : ''}`);
      const contrasts = await cellContrasts(page);
      expect(contrasts.length).toBeGreaterThan(10);
      expect(Math.min(...contrasts)).toBeGreaterThanOrEqual(4.5);
      const fit = await dialogOverflow(page);
      expect(fit.left).toBeGreaterThanOrEqual(0);
      expect(fit.right).toBeLessThanOrEqual(fit.view);
      expect(fit.scrolledSideways).toEqual([]);
    });
  });
});

describe('the legacy scoreboard at phone size', () => {
  it('keeps Close and the paging buttons on screen', async () => {
    await withClient('legacy', PHONE, async ({ page }) => {
      await enterRealm(page, 'legacy');
      await openMore(page, 'legacy', 'Scoreboard');
      await page.locator('[role="dialog"]').last().getByText(/^\s*1\. /).first().waitFor();
      await shot(page, 'scoreboard-legacy-phone');
      for (const name of ['Close', 'Next']) {
        const box = await dialogButton(page, name).boundingBox();
        expect(box, name).not.toBeNull();
        expect(box!.x, name).toBeGreaterThanOrEqual(0);
        expect(box!.x + box!.width, name).toBeLessThanOrEqual(PHONE.width);
        expect(box!.y, name).toBeGreaterThanOrEqual(0);
        expect(box!.y + box!.height, name).toBeLessThanOrEqual(PHONE.height);
      }
      await dialogButton(page, 'Close').click();
      await page.locator('[role="dialog"]').waitFor({ state: 'detached' });
    });
  });
});

describe('the java scoreboard', () => {
  it('closes with Escape and clears the pages', async () => {
    await withClient('java', DESKTOP, async ({ page }) => {
      await enterRealm(page, 'java');
      await openMore(page, 'java', 'Scoreboard');
      await page.locator('.tj-scoreboard').getByText(/^\s*1\. /).first().waitFor();
      await shot(page, 'scoreboard-java');
      await page.keyboard.press('Escape');
      await page.locator('[role="dialog"]').waitFor({ state: 'detached', timeout: 5000 });
      await shot(page, 'scoreboard-java-escaped');
    });
  });
});

describe('the reconnecting pill', () => {
  it.each(['modern', 'legacy', 'java'] as const)('%s: covers nothing of the screen', async (style) => {
    await withClient(style, DESKTOP, async ({ page }) => {
      await enterRealm(page, style);
      // A reset without a close frame: the socket reports 1006 and the client starts to resume.
      sim.faults.reset();
      const pill = page.locator('#talvane-reconnecting');
      await pill.waitFor({ timeout: 10_000 });
      const covered = await page.evaluate(() => {
        const pill = document.getElementById('talvane-reconnecting')!.getBoundingClientRect();
        const hit = (r: DOMRect) => r.width > 0 && r.height > 0 && r.left < pill.right && r.right > pill.left && r.top < pill.bottom && r.bottom > pill.top;
        const root = document.getElementById('root')!;
        // Every piece of text or control of the screen that the pill's box overlaps.
        return [...root.querySelectorAll<HTMLElement>('button, input, .panel-title, h1, h2, [role="log"], .tj-status, .stats-container, td')]
          .filter((el) => hit(el.getBoundingClientRect()) && (el.textContent ?? '').trim() !== '')
          .map((el) => `${el.tagName}.${el.className}: ${(el.textContent ?? '').trim().slice(0, 30)}`);
      });
      // No pause for the picture: the pill goes as soon as the resume succeeds.
      await page.screenshot({ path: join(artefacts, `layout-reconnecting-${style}${tag}.png`) });
      expect(covered).toEqual([]);
    });
  });
});
