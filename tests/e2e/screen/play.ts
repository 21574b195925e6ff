// The built client in headless Chromium against the realm simulator, and the steps of a
// player's journey written once for the three graphical styles.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type BrowserContext, type Page } from 'playwright-core';

export const root = fileURLToPath(new URL('../../..', import.meta.url));
export const artefacts = join(root, 'build/artefacts/screens');

export type Style = 'modern' | 'legacy' | 'java';

/** Every graphical style at desktop and at phone size: the journeys run each. */
export const CASES: [Style, 'desktop' | 'phone'][] = [
  ['modern', 'desktop'],
  ['modern', 'phone'],
  ['legacy', 'desktop'],
  ['legacy', 'phone'],
  ['java', 'desktop'],
  ['java', 'phone'],
];
export const DESKTOP = { width: 1320, height: 860 };
export const PHONE = { width: 390, height: 844 };

/** Builds the client once when the build is missing. */
export function ensureClientBuilt(): void {
  if (existsSync(join(root, 'build/client/index.html'))) return;
  execFileSync('npx', ['vite', 'build', '--logLevel', 'warn'], { cwd: root, stdio: 'inherit' });
}

export interface ClientPage {
  page: Page;
  console: string[];
  close(): Promise<void>;
}

export async function openClient(
  origin: string,
  style: Style,
  viewport: { width: number; height: number },
  mobile = false,
): Promise<ClientPage> {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const profile = mkdtempSync(join(tmpdir(), 'talvane-screen-'));
  const context: BrowserContext = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    viewport,
    isMobile: mobile,
    hasTouch: mobile,
    deviceScaleFactor: 1,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run'],
  });
  const page = context.pages()[0] ?? (await context.newPage());
  const lines: string[] = [];
  page.on('console', (m) => lines.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => lines.push(`pageerror: ${e.message}`));
  await page.goto(`${origin}/?style=${style}`);
  return {
    page,
    console: lines,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

export async function screenshot(page: Page, name: string): Promise<void> {
  mkdirSync(artefacts, { recursive: true });
  // Dialogs fade and scale in; the picture should show them as the player sees them.
  await page.waitForTimeout(400);
  await page.screenshot({ path: join(artefacts, `${name}.png`) });
}

/** The answer button with this label, in the style's own look. */
export function answerButton(page: Page, style: Style, label: string) {
  const css = style === 'modern' ? 'button.modern-btn' : style === 'legacy' ? '.action-btn > button' : 'button.tj-btn';
  return page.locator(css, { hasText: new RegExp(`^\\s*${label}\\s*$`) }).first();
}

/** Waits until the realm offers this answer, then presses it. */
export async function answer(page: Page, style: Style, label: string): Promise<void> {
  const button = answerButton(page, style, label);
  await button.waitFor({ state: 'visible', timeout: 15_000 });
  await page.waitForFunction(
    ({ css, text }) => [...document.querySelectorAll<HTMLButtonElement>(css)].some((b) => b.textContent?.trim() === text && !b.disabled),
    { css: style === 'modern' ? 'button.modern-btn' : style === 'legacy' ? '.action-btn > button' : 'button.tj-btn', text: label },
    { timeout: 15_000 },
  );
  await button.click();
  // The pad swallows a second answer within its 200 ms lock, as it does a player's double press.
  await page.waitForTimeout(250);
}

/** The field of the open question (a modal dialog or an applet window). */
export function questionField(page: Page) {
  return page.locator('[role="dialog"] input').first();
}

export async function typeAnswer(page: Page, text: string): Promise<void> {
  const field = questionField(page);
  await field.waitFor({ state: 'visible', timeout: 15_000 });
  await field.fill(text);
  await field.press('Enter');
  await page.locator('[role="dialog"] input').first().waitFor({ state: 'detached', timeout: 15_000 }).catch(() => undefined);
}

export async function storyText(page: Page): Promise<string> {
  return page.evaluate(() => {
    const el = document.querySelector('[role="log"][aria-label="Story"]');
    return el?.textContent ?? '';
  });
}

export async function waitForStory(page: Page, text: string, timeout = 15_000): Promise<void> {
  await page.waitForFunction(
    (t) => (document.querySelector('[role="log"][aria-label="Story"]')?.textContent ?? '').includes(t),
    text,
    { timeout },
  );
}

/** The compass point's button in the style's own look. */
export function compassButton(page: Page, style: Style, name: string) {
  // A button that shows letters the direction's name does not start with adds them: "Northwest, NW".
  const named = (css: string) => `${css}[aria-label="${name}"], ${css}[aria-label^="${name}, "]`;
  if (style === 'legacy') return page.locator(named('.compass-btn > button'));
  if (style === 'java') return page.locator(named('button.tj-cbtn'));
  return page.locator(named('.modern-compass button')).first();
}

/** Shows the compass where the layout hides it behind the Move button. */
export async function showCompass(page: Page, style: Style): Promise<void> {
  if (style !== 'modern') return;
  const compass = page.locator('.modern-compass');
  if (await compass.count()) return;
  // The wide layout shows the map in the compass's place, with a toggle back to it; the others
  // keep the compass behind the Move button.
  const moveToggle = page.locator('button.map-toggle', { hasText: /^Move$/ });
  if (await moveToggle.count()) await moveToggle.first().click();
  else await page.locator('button[aria-label="Show movement"]').first().click();
  await compass.first().waitFor({ state: 'visible' });
}

export async function waitForCompass(page: Page, style: Style): Promise<void> {
  const north = compassButton(page, style, 'North');
  await page.waitForFunction((el) => !(el as HTMLButtonElement).disabled, await north.elementHandle(), { timeout: 15_000 });
}

/** The visible dialog's button with this name (the footer's, where the header has one too). */
export function dialogButton(page: Page, name: string) {
  return page.locator('[role="dialog"]').last().getByRole('button', { name, exact: true }).last();
}
