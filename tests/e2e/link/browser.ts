// Headless Chromium from the system (never a downloaded one), and the link page bundled for it.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';
import type { SiteConfig } from '../../../tools/site-config.ts';

export async function bundleLinkPage(site: SiteConfig): Promise<string> {
  const result = await build({
    entryPoints: [fileURLToPath(new URL('./page-entry.ts', import.meta.url))],
    bundle: true,
    write: false,
    format: 'iife',
    platform: 'browser',
    target: 'es2022',
    define: { __TALVANE_SITE__: JSON.stringify(site) },
    logLevel: 'silent',
  });
  return result.outputFiles[0].text;
}

export interface LinkBrowser {
  page: Page;
  /** The page's console and errors, for the failure message. */
  console: string[];
  close(): Promise<void>;
}

/** Opens the link page at `origin` (so that its relay is same-origin) in a fresh profile. */
export async function openLinkPage(origin: string, script: string): Promise<LinkBrowser> {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const profile = mkdtempSync(join(tmpdir(), 'talvane-chromium-'));
  // A persistent context is how a fresh --user-data-dir is given to Chromium here.
  const context: BrowserContext = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--no-first-run',
    ],
  });
  const page = context.pages()[0] ?? (await context.newPage());
  const consoleLines: string[] = [];
  page.on('console', (m) => consoleLines.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => consoleLines.push(`pageerror: ${e.message}`));
  // A real response from the simulator, not an intercepted one: Chromium places a page whose
  // response came from no address in the public space and then blocks its loopback sockets.
  await page.goto(`${origin}/__link-test__/`);
  await page.setContent('<!doctype html><meta charset="utf-8"><title>link</title><body></body>');
  await page.addScriptTag({ content: script });
  const browser: Browser | null = context.browser();
  return {
    page,
    console: consoleLines,
    async close() {
      await context.close();
      await browser?.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
