// axe in Chromium on every style: at the first question, in the realm, at the riddle, and with
// Settings and the ravens window open; then each window of the realm open in each style that has
// it. Only serious and critical findings fail.
import type { Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { WEATHER_LABEL } from '../../../client/realm/clock/WeatherButton.tsx';
import { startRealmSim } from '../../../realm-sim/src/index.ts';
import { DESKTOP, answer, ensureClientBuilt, openClient, questionField, screenshot, typeAnswer, waitForStory, type Style } from '../screen/play.ts';
import { STYLES, axeFindings, focused, type Finding } from './a11y.ts';

type Sim = Awaited<ReturnType<typeof startRealmSim>>;

describe('axe finds nothing serious', () => {
  let sim: Sim;

  beforeAll(async () => {
    ensureClientBuilt();
    sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
  });
  afterAll(async () => {
    await sim?.close();
  });

  it.each(STYLES)('%s', async (style) => {
    const client = await openClient(sim.httpOrigin, style, DESKTOP);
    const { page } = client;
    const found: Record<string, Finding[]> = {};
    // The picture first: it waits for windows to finish fading in, whose colours in between
    // would read as low contrast.
    const check = async (state: string) => {
      await screenshot(page, `a11y-${style}-${state}`);
      found[state] = await axeFindings(page);
    };
    const returned: string[] = [];
    try {
      await answer(page, style, 'Log in');
      await questionField(page).waitFor({ state: 'visible' });
      await check('1-account-question');
      await typeAnswer(page, 'frodo');
      await typeAnswer(page, 'secret');
      await answer(page, style, 'No');
      await answer(page, style, 'Other');
      await typeAnswer(page, `Axe${style}`);
      await waitForStory(page, `Axe${style} steps into`);
      await check('2-in-the-realm');

      await answer(page, style, 'Riddle');
      await questionField(page).waitFor({ state: 'visible' });
      await check('3-riddle');
      await typeAnswer(page, 'a mountain');
      await waitForStory(page, 'Right you are');

      for (const [state, name] of [
        ['4-settings', 'Settings'],
        ['5-ravens', /^Ravens/],
      ] as const) {
        const opener = page.getByRole('button', { name }).first();
        await opener.focus();
        await page.keyboard.press('Enter');
        await page.locator('[role="dialog"]').last().waitFor({ state: 'visible' });
        await check(state);
        await page.keyboard.press('Escape');
        await page.locator('[role="dialog"]').waitFor({ state: 'detached', timeout: 5000 });
        // Focus goes back to the button that opened the window, not to the top of the page.
        await page.waitForTimeout(100);
        returned.push(`${state}: ${await focused(page)}`);
      }
      expect(found).toEqual(Object.fromEntries(Object.keys(found).map((k) => [k, []])));
      expect(returned).toEqual([expect.stringMatching(/^4-settings: button "Settings"$/), expect.stringMatching(/^5-ravens: button "Ravens/)]);
    } finally {
      await client.close();
    }
  });
});

// Each window of the realm open in turn, in every style that has it: the windows are reached by
// focusing their button and pressing Enter, and closed with Escape (or their own leave button),
// after which focus is back on the button that opened them.
type AnyStyle = Style | 'terminal' | 'original';

interface WindowCase {
  window: string;
  /** How the window is opened: its button's accessible name, or answers to the realm's menus. */
  open: { button: string | RegExp } | { answers: readonly string[] };
  /** What shows once it is open. */
  shown: string;
  /** A button inside that leaves it, where Escape is not the way out; none for a story card. */
  leave?: string | null;
}

const ravensWindow = { window: 'ravens', open: { button: /^Ravens/ }, shown: '[role="dialog"]' };
const deedsWindow = { window: 'deeds', open: { button: 'Deeds and titles' }, shown: '[role="dialog"]' };
const weatherMap = { window: 'weather-map', open: { button: WEATHER_LABEL }, shown: '[role="dialog"]' };
const settings = { window: 'settings', open: { button: 'Settings' }, shown: '[role="dialog"]' };
// The card table is drawn in the modern story pane only; the other styles ask for the stake as a
// plain question. The riddle has its own window in every style.
const cardTable: WindowCase = { window: 'card-table', open: { answers: ['Games', 'Card table'] }, shown: '[role="dialog"].card-table', leave: 'Leave' };
const riddle: WindowCase = { window: 'riddle', open: { answers: ['Riddle'] }, shown: '[role="dialog"].riddle' };

const WINDOWS: [AnyStyle, WindowCase][] = [
  ['modern', ravensWindow],
  ['modern', deedsWindow],
  ['modern', weatherMap],
  ['modern', { window: 'full-map', open: { button: 'Open the full map' }, shown: '[role="dialog"]' }],
  ['modern', settings],
  ['modern', { window: 'story-card', open: { answers: ['Fight', 'A Barrow-wight'] }, shown: '.story-card.card-victory', leave: null }],
  ['modern', cardTable],
  ['legacy', ravensWindow],
  ['legacy', deedsWindow],
  ['legacy', weatherMap],
  ['legacy', settings],
  ['legacy', riddle],
  ['java', ravensWindow],
  ['java', deedsWindow],
  ['java', weatherMap],
  ['java', { window: 'full-map', open: { button: 'Map' }, shown: '[role="dialog"]' }],
  ['java', settings],
  ['java', riddle],
  ['terminal', { window: 'ravens', open: { button: /^\[ravens/ }, shown: '.term-letters' }],
  ['terminal', { window: 'deeds', open: { button: '[deeds]' }, shown: '.term-deeds' }],
  ['terminal', weatherMap],
  ['terminal', { window: 'full-map', open: { button: '[map]' }, shown: '[role="dialog"]' }],
  ['terminal', settings],
  ['terminal', riddle],
  ['original', { window: 'ravens', open: { button: /^\[R\]avens/ }, shown: '.term-letters' }],
  ['original', { window: 'deeds', open: { button: '[D]eeds' }, shown: '.term-deeds' }],
  ['original', { window: 'weather-map', open: { button: '[M]ap' }, shown: '[role="dialog"]' }],
  ['original', { window: 'settings', open: { button: '[S]ettings' }, shown: '[role="dialog"]' }],
  ['original', riddle],
];

/** Presses the realm's answer with this label, in the style's own answer line. */
async function answerIn(page: Page, style: AnyStyle, label: string): Promise<void> {
  if (style !== 'terminal' && style !== 'original') return answer(page, style, label);
  const button =
    style === 'terminal'
      ? page.locator('.term-choices .term-cmd', { hasText: new RegExp(`^\\d:${label}$`) }).first()
      : page.locator('.orig-prompt .orig-link', { hasText: new RegExp(`^\\[\\d\\] ${label}$`) }).first();
  await button.waitFor({ state: 'visible', timeout: 15_000 });
  await button.click();
  await page.waitForTimeout(250);
}

/** Answers the open question, asked in a window or (in the original style) on the prompt line. */
async function typeIn(page: Page, text: string): Promise<void> {
  const field = page.locator('[role="dialog"] input, .orig-inline input').first();
  await field.waitFor({ state: 'visible', timeout: 15_000 });
  const handle = await field.elementHandle();
  await field.fill(text);
  await field.press('Enter');
  await page.waitForFunction((el) => !el?.isConnected, handle, { timeout: 15_000 });
}

describe('axe finds nothing serious with each window open', () => {
  let sim: Sim;

  beforeAll(async () => {
    ensureClientBuilt();
    sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
  });
  afterAll(async () => {
    await sim?.close();
  });

  const styles = [...new Set(WINDOWS.map(([style]) => style))];
  it.each(styles)('%s', async (style) => {
    const client = await openClient(sim.httpOrigin, style as Style, DESKTOP);
    const { page } = client;
    const found: Record<string, Finding[]> = {};
    const returned: Record<string, string> = {};
    const expectedReturn: Record<string, string> = {};
    try {
      await answerIn(page, style, 'Log in');
      await typeIn(page, 'frodo');
      await typeIn(page, 'secret');
      await answerIn(page, style, 'No');
      await answerIn(page, style, 'Other');
      const name = `Win${style}`;
      await typeIn(page, name);
      await waitForStory(page, `${name} steps into`);

      for (const [, c] of WINDOWS.filter(([s]) => s === style)) {
        let opener: Locator | null = null;
        if ('button' in c.open) {
          opener = page.getByRole('button', { name: c.open.button, exact: typeof c.open.button === 'string' }).first();
          await opener.focus();
          await page.keyboard.press('Enter');
        } else {
          for (const label of c.open.answers) await answerIn(page, style, label);
        }
        const shown = page.locator(c.shown).last();
        await shown.waitFor({ state: 'visible', timeout: 15_000 });
        // Letters and deeds are asked of the realm when the window opens; the picture waits for them.
        await page.waitForFunction(
          (css) => !/flying in|Opening the ledger|Looking through/.test([...document.querySelectorAll(css)].at(-1)?.textContent ?? ''),
          c.shown,
          { timeout: 15_000 },
        );
        await screenshot(page, `a11y-window-${style}-${c.window}`);
        found[c.window] = await axeFindings(page);
        if (c.leave === null) continue;
        if (c.leave) await shown.getByRole('button', { name: c.leave, exact: true }).click();
        else await page.keyboard.press('Escape');
        await shown.waitFor({ state: 'detached', timeout: 5000 });
        if (opener) {
          await page.waitForTimeout(100);
          returned[c.window] = await focused(page);
          expectedReturn[c.window] = `button "${(await opener.getAttribute('aria-label')) ?? (await opener.textContent())?.trim()}"`;
        }
      }
      expect(found).toEqual(Object.fromEntries(Object.keys(found).map((k) => [k, []])));
      // Focus goes back to the button that opened the window, not to the top of the page.
      expect(returned).toEqual(expectedReturn);
      expect(client.console.filter((l) => l.startsWith('pageerror'))).toEqual([]);
    } catch (error) {
      await screenshot(page, `a11y-window-${style}-failed`).catch(() => undefined);
      throw error;
    } finally {
      await client.close();
    }
  });
});
