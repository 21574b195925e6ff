import { execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { startRealmSim } from '../../realm-sim/src/index.ts';
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));
const sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true, inboxRavens: 500 });
const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const context = await chromium.launchPersistentContext(mkdtempSync(join(tmpdir(), 'lbp-')), { executablePath, headless: true, viewport: { width: 1320, height: 1000 }, args: ['--headless', '--no-sandbox', '--disable-gpu'] });
const page = await context.newPage();
await page.goto(`${sim.httpOrigin}/?style=modern`);
const press = async (label: string) => { await page.waitForFunction((l) => { const b = [...document.querySelectorAll('button')].find((x) => x.textContent!.trim() === l && !(x as HTMLButtonElement).disabled) as HTMLButtonElement | undefined; if (!b) return false; b.click(); return true; }, label); await sleep(300); };
const answer = async (t: string) => { const f = page.locator('[role="dialog"] input'); await f.waitFor(); await sleep(300); await f.fill(t); await f.press('Enter'); await sleep(600); };
await press('Log in'); await answer('p'); await answer('secret'); await press('No'); await press('Other'); await answer('Profiler');
await page.waitForSelector('button.ravens-button:not(:disabled)');
await sleep(1500);
const styles: Record<string, string> = {
  base: '',
  sharp: '.chakra-modal__overlay { backdrop-filter: none !important; -webkit-backdrop-filter: none !important; }',
  nolist: '.ravens-list { display: none !important; }',
  sharpnolist: '.chakra-modal__overlay { backdrop-filter: none !important; } .ravens-list { display: none !important; }',
};
const res: Record<string, number[][]> = {};
for (let r = 0; r < 4; r++) for (const [k, css] of Object.entries(styles)) {
  await page.evaluate((c) => { document.getElementById('v')?.remove(); const s = document.createElement('style'); s.id = 'v'; s.textContent = c; document.head.append(s); }, css);
  const t = await page.evaluate(() => new Promise<number[]>((resolve) => {
    const t0 = performance.now(); let first = NaN;
    const obs = new MutationObserver(() => { const n = document.querySelectorAll('.ravens-card').length; if (n > 0 && Number.isNaN(first)) first = performance.now() - t0; if (n < 503) return; obs.disconnect(); requestAnimationFrame(() => resolve([first, performance.now() - t0])); });
    obs.observe(document.body, { childList: true, subtree: true });
    (document.querySelector('button.ravens-button') as HTMLButtonElement).click();
  }));
  (res[k] ??= []).push(t);
  await page.waitForFunction(() => { const b = [...document.querySelectorAll('.ravens-window button')].find((x) => x.textContent!.trim() === 'Close') as HTMLButtonElement | undefined; if (!b) return false; b.click(); return true; });
  await page.waitForFunction(() => !document.querySelector('.ravens-window'));
  await sleep(400);
}
const med = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
for (const [k, v] of Object.entries(res)) console.log(k, 'first', med(v.map((x) => x[0])).toFixed(0), 'all', med(v.map((x) => x[1])).toFixed(0), JSON.stringify(v.map((x) => Math.round(x[1]))));
await context.close(); await sim.close();
