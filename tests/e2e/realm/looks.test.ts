// The ledger and the weather map in the look of each style's dialog layer, in headless Chromium
// against the realm simulator's site. The legacy and java screens place the corner buttons in
// their own boxes; until they do, the buttons are set beside the real layer here.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import { chromium, type BrowserContext } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startRealmSim, type RealmSim } from '../../../realm-sim/src/index.ts';
import { DEMO_LEDGER } from '../../../realm-sim/src/realm/realm-features.ts';
import { siteConfig } from '../../../tools/site-config.ts';
import { weatherLands } from '../../../client/realm/clock/weather.ts';
import { artefacts } from '../screen/play.ts';

async function bundle(): Promise<{ js: string; css: string }> {
  const out = mkdtempSync(join(tmpdir(), 'talvane-looks-'));
  const result = await build({
    entryPoints: [fileURLToPath(new URL('./looks-page.tsx', import.meta.url))],
    bundle: true,
    write: false,
    outdir: out,
    format: 'iife',
    platform: 'browser',
    target: 'es2022',
    jsx: 'automatic',
    define: { __TALVANE_SITE__: JSON.stringify(siteConfig('development')), 'process.env.NODE_ENV': '"production"' },
    loader: { '.woff2': 'empty', '.woff': 'empty', '.ttf': 'empty', '.svg': 'empty', '.png': 'empty' },
    // Text imported whole ("?raw"), as the client's bundler does it: the change history.
    plugins: [
      {
        name: 'raw',
        setup(b) {
          b.onResolve({ filter: /\?raw$/ }, (a) => ({ path: join(a.resolveDir, a.path.replace(/\?raw$/, '')), namespace: 'raw' }));
          b.onLoad({ filter: /.*/, namespace: 'raw' }, (a) => ({ contents: readFileSync(a.path, 'utf8'), loader: 'text' }));
        },
      },
    ],
    logLevel: 'silent',
  });
  rmSync(out, { recursive: true, force: true });
  const text = (ext: string) => result.outputFiles.filter((f) => f.path.endsWith(ext)).map((f) => f.text).join('\n');
  return { js: text('.js'), css: text('.css') };
}

describe('the realm windows in each look', () => {
  let sim: RealmSim;
  let context: BrowserContext;
  let profile: string;
  let page: { js: string; css: string };

  beforeAll(async () => {
    sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
    page = await bundle();
    profile = mkdtempSync(join(tmpdir(), 'talvane-chromium-'));
    const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
    context = await chromium.launchPersistentContext(profile, {
      executablePath,
      headless: true,
      viewport: { width: 1100, height: 900 },
      args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run'],
    });
  });
  afterAll(async () => {
    await context?.close();
    if (profile) rmSync(profile, { recursive: true, force: true });
    await sim?.close();
  });

  it.each(['legacy', 'java', 'modern'] as const)('%s', async (look) => {
    const tab = await context.newPage();
    const errors: string[] = [];
    tab.on('pageerror', (e) => errors.push(e.message));
    // A real response from the simulator first, so the page's fetches to it are same-site.
    await tab.goto(`${sim.httpOrigin}/__looks__/`);
    await tab.setContent(`<!doctype html><meta charset="utf-8"><title>looks</title><style>${page.css}</style><body></body>`);
    await tab.addScriptTag({ content: page.js });
    await tab.evaluate(([l, origin, cards]) => (window as any).looksTest.show(l, origin, cards), [look, sim.httpOrigin, DEMO_LEDGER] as const);
    mkdirSync(artefacts, { recursive: true });

    await tab.click('button[aria-label="Deeds and titles"]');
    const deeds = tab.locator('[data-testid="deeds-window"]');
    await deeds.locator('.deed-card').nth(3).waitFor();
    expect(await deeds.evaluate((d, cls) => d.classList.contains(cls), look === 'legacy' ? 'deeds-legacy' : 'deeds-modern')).toBe(true);
    await deeds.locator('.deed-card').nth(1).getByRole('button', { name: 'Use as title' }).click();
    expect(await tab.evaluate(() => (window as any).looksTest.chat.at(-1))).toBe('/title 31');
    await tab.waitForTimeout(500);
    await tab.screenshot({ path: join(artefacts, `realm-${look}-deeds.png`) });
    await deeds.getByRole('button', { name: 'Close' }).last().click();
    await deeds.waitFor({ state: 'detached' });

    await tab.click(`button[aria-label="The realm's weather and heroes"]`);
    const angmar = tab.locator('path[data-land="Angmar"]');
    await angmar.waitFor();
    // The middle of a quarter-ring's box lies in another land: point at its label point.
    const label = weatherLands.find((l) => l.name === 'Angmar')!.label;
    const at = await tab.locator('svg.weather-map').evaluate((svg, p) => {
      const box = svg.getBoundingClientRect();
      return { x: box.left + (p.x / 800) * box.width, y: box.top + (p.y / 800) * box.height };
    }, label);
    await tab.mouse.move(at.x, at.y);
    await tab.locator('.weather-tip').waitFor();
    expect(await tab.locator('.weather-tip').textContent()).toBe('Angmar: the Shadow’s dark sky, 1 hero');
    await tab.waitForTimeout(400);
    await tab.screenshot({ path: join(artefacts, `realm-${look}-weather.png`) });
    expect(errors).toEqual([]);
    await tab.close();
  });
});
