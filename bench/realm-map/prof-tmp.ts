import { execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { startRealmSim } from '../../realm-sim/src/index.ts';
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));
const sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true, inboxRavens: 500, clientDir: '/tmp/lb/client' });
const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const context = await chromium.launchPersistentContext(mkdtempSync(join(tmpdir(), 'lbp-')), { executablePath, headless: true, viewport: { width: 1320, height: 1000 }, args: ['--headless', '--no-sandbox', '--disable-gpu'] });
const page = await context.newPage();
await page.goto(`${sim.httpOrigin}/?style=modern`);
const press = async (label: string) => { await page.waitForFunction((l) => { const b = [...document.querySelectorAll('button')].find((x) => x.textContent!.trim() === l && !(x as HTMLButtonElement).disabled) as HTMLButtonElement | undefined; if (!b) return false; b.click(); return true; }, label); await sleep(300); };
const answer = async (t: string) => { const f = page.locator('[role="dialog"] input'); await f.waitFor(); await sleep(300); await f.fill(t); await f.press('Enter'); await sleep(600); };
await press('Log in'); await answer('p'); await answer('secret'); await press('No'); await press('Other'); await answer('Profiler');
await page.waitForSelector('button.ravens-button:not(:disabled)');
await sleep(1000);
const open = () => page.evaluate(() => new Promise<number[]>((resolve) => {
  const t0 = performance.now(); let first = NaN;
  const obs = new MutationObserver(() => { const n = document.querySelectorAll('.ravens-card').length; if (n > 0 && Number.isNaN(first)) first = performance.now() - t0; if (n < 503) return; obs.disconnect(); requestAnimationFrame(() => resolve([first, performance.now() - t0])); });
  obs.observe(document.body, { childList: true, subtree: true });
  (document.querySelector('button.ravens-button') as HTMLButtonElement).click();
}));
const close = async () => { await page.waitForFunction(() => { const b = [...document.querySelectorAll('.ravens-window button')].find((x) => x.textContent!.trim() === 'Close') as HTMLButtonElement | undefined; if (!b) return false; b.click(); return true; }); await page.waitForFunction(() => !document.querySelector('.ravens-window')); await sleep(400); };
console.log('warm', await open()); await close();
const cdp = await context.newCDPSession(page);
const events: any[] = [];
cdp.on('Tracing.dataCollected', (e: any) => events.push(...e.value));
const finished = new Promise<void>((r) => cdp.once('Tracing.tracingComplete', () => r()));
await cdp.send('Tracing.start', { categories: 'devtools.timeline,blink,cc,viz', transferMode: 'ReportEvents' } as any);
for (const v of ['base', 'below', 'sharp', 'base', 'below', 'sharp', 'base', 'below', 'sharp', 'base', 'below', 'sharp', 'base', 'below', 'sharp']) {
  await page.evaluate(() => document.getElementById('vv')?.remove());
  if (v !== 'base') await page.addStyleTag({ content: v === 'sharp' ? '.blur-around-strip { backdrop-filter: none !important; }' : '.blur-around-strip { z-index: 1399 !important; }' }).then((h) => h.evaluate((el) => ((el as Element).id = 'vv')));
  await page.evaluate((v) => performance.mark('start-' + v), v);
  console.log(v, await open());
  await page.evaluate((v) => performance.mark('end-' + v), v);
  await close();
}
await cdp.send('Tracing.end');
await finished;
const marks: Record<string, number> = {};
for (const e of events) if (e.name?.startsWith('start-') || e.name?.startsWith('end-')) marks[e.name] = e.ts;
console.log(Object.keys(marks));
for (const v of ['base', 'sharp']) {
  const a = marks['start-' + v], b = marks['end-' + v];
  const agg = new Map<string, number>();
  for (const e of events) if (e.ph === 'X' && e.ts >= a && e.ts <= b && e.dur) { const k = `${e.name} [${e.tid}]`; agg.set(k, (agg.get(k) ?? 0) + e.dur / 1000); }
  console.log(v, (b - a) / 1000, '\n' + [...agg.entries()].sort((x, y) => y[1] - x[1]).slice(0, 22).map(([k, t]) => `${t.toFixed(1)} ${k}`).join('\n'));
}
await context.close(); await sim.close();
