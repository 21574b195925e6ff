// The realm's weather on screen, side by side in one run at 1,600 × 900: no weather against a
// storm at full strength, fireworks every 2 s, and a description at the particle cap (blobs at
// the largest size and density a line may ask for). Frame times in Chromium and, when the app is
// built, in the real app (WebKitGTK); then the 10 MB story burst with and without the storm; then
// (real app) the web process's CPU while hidden behind the tray, storm against none.
// Rounds alternate the order so the machine's drift falls on every condition.
// Usage: tsx bench/weather/run.ts [rounds]   (HIDDEN_SECONDS=30 by default; 0 skips that part)
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startRealmSim, type RealmSim } from '../../realm-sim/src/index.ts';
import { S, buttons, line, packet } from '../../realm-sim/src/protocol.ts';
import { storyChunks } from '../../realm-sim/src/stream.ts';
import type { ScriptStep } from '../../realm-sim/src/realm/server.ts';
import { installProbe, type ProbeResult } from '../story-burst/probe.ts';

const root = fileURLToPath(new URL('../..', import.meta.url));
const ROUNDS = Number(process.argv[2] ?? 3);
const HIDDEN_SECONDS = Number(process.env.HIDDEN_SECONDS ?? 30);
const SIZE = { width: 1600, height: 900 };
const MEASURE_MS = 6000;

const HOSTILE = JSON.stringify({
  shape: 'blob',
  colours: ['#ffffff', '#dfe7ea', '#ffd36e', '#8fd3ff', '#ff7a7a', '#b6ff8f', '#e3a6ff', '#cccccc'],
  density: 600,
  size: [300, 300],
  speed: [300, 600],
  alpha: [0.05, 0.1],
});

type Condition = 'none' | 'storm' | 'fireworks' | 'hostile';
// WEATHER_CONDITIONS=none,storm measures only those.
const CONDITIONS: Condition[] = (process.env.WEATHER_CONDITIONS?.split(',') as Condition[] | undefined) ?? ['none', 'storm', 'fireworks', 'hostile'];

function weatherSteps(condition: Condition, ms: number): ScriptStep[] {
  switch (condition) {
    case 'none':
      return [{ wait: ms }];
    case 'storm':
      return [{ send: line('TALVANE_WEATHER:storm:1') }, { wait: ms }];
    case 'hostile':
      return [{ send: line(`TALVANE_WEATHER:custom:1:${HOSTILE}`) }, { wait: ms }];
    case 'fireworks':
      return Array.from({ length: Math.ceil(ms / 2000) }, () => [{ send: line('TALVANE_FX:fireworks') }, { wait: 2000 }]).flat();
  }
}

function frameScript(condition: Condition): { script: ScriptStep[] } {
  return {
    script: [
      { send: buttons(['Look', 'Fight', '', '', '', '', '', 'Quit'], true) },
      { wait: 1500 },
      ...weatherSteps(condition, MEASURE_MS + 8000),
      { close: true as const },
    ],
  };
}

// Frame intervals over a window that starts once the condition is on screen.
function frameProbe(ms: number): void {
  const w = window as unknown as { __frames: number[] | null };
  w.__frames = null;
  const frames: number[] = [];
  const start = performance.now();
  let last = start;
  const tick = (now: number) => {
    frames.push(now - last);
    last = now;
    if (now - start < ms) requestAnimationFrame(tick);
    else w.__frames = frames;
  };
  requestAnimationFrame(tick);
}

const inPage = (fn: (...args: never[]) => void, ...args: unknown[]) =>
  `(() => { var __name = (f) => f; (${fn.toString()})(${args.map((a) => JSON.stringify(a)).join(', ')}); })()`;

const percentile = (xs: number[], p: number) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(s.length * p))] ?? 0;
};
const median = (xs: number[]) => percentile(xs, 0.5);

interface Page {
  run(script: string): Promise<unknown>;
  open(): Promise<void>;
}

async function framesFor(page: Page, sim: RealmSim, condition: Condition): Promise<{ p50: number; p95: number }> {
  sim.setScenario(frameScript(condition));
  await page.open();
  await page.run(`return await new Promise((ok) => { const t = setInterval(() => { if (document.querySelector('.modern-btn:not([disabled])')) { clearInterval(t); ok(true); } }, 50); })`);
  // The weather line follows the buttons by 1.5 s; let the first particles settle in.
  await new Promise((r) => setTimeout(r, 2500));
  await page.run(inPage(frameProbe, MEASURE_MS));
  await new Promise((r) => setTimeout(r, MEASURE_MS + 300));
  let frames: number[] | null = null;
  for (let i = 0; i < 50 && !frames; i++) {
    frames = (await page.run('return window.__frames')) as number[] | null;
    if (!frames) await new Promise((r) => setTimeout(r, 200));
  }
  return { p50: percentile(frames ?? [], 0.5), p95: percentile(frames ?? [], 0.95) };
}

const BYTES = 10 * 1024 * 1024;
const story = Buffer.concat([...storyChunks(11, BYTES)]);
const storyLines = story.toString('utf8').split('\n');
let lastLine = '';
for (let i = storyLines.length - 2; i > 0; i--) {
  if (storyLines[i - 1] === String(S.WRITE_LINE)) {
    lastLine = storyLines[i];
    break;
  }
}

function burstScript(storm: boolean): { script: ScriptStep[] } {
  return {
    script: [
      { send: buttons(['Look', 'Fight', '', '', '', '', '', 'Quit'], true) },
      ...(storm ? [{ send: line('TALVANE_WEATHER:storm:1') }] : []),
      { wait: 2500 },
      { send: story },
      { wait: 2000 },
      { send: packet(S.CLOSE_CONNECTION) },
      { close: true as const },
    ],
  };
}

async function drainFor(page: Page, sim: RealmSim, storm: boolean): Promise<number> {
  sim.setScenario(burstScript(storm));
  await page.open();
  await page.run(`return await new Promise((ok) => { const t = setInterval(() => { if (document.querySelector('.modern-btn:not([disabled])')) { clearInterval(t); ok(true); } }, 50); })`);
  await page.run(inPage(installProbe, '[aria-label="Story"] .story-line', lastLine));
  const until = Date.now() + 180_000;
  for (;;) {
    const r = (await page.run('return window.__probe')) as ProbeResult;
    if (r.done) return r.done - r.first;
    if (Date.now() > until) throw new Error('the burst did not drain in time');
    await new Promise((res) => setTimeout(res, 100));
  }
}

type FrameSamples = Record<Condition, { p50: number; p95: number }[]>;

async function measure(where: string, page: Page, sim: RealmSim): Promise<{ frames: FrameSamples; drains: Record<'none' | 'storm', number[]> }> {
  const frames = Object.fromEntries(CONDITIONS.map((c) => [c, []])) as unknown as FrameSamples;
  const drains: Record<'none' | 'storm', number[]> = { none: [], storm: [] };
  for (let round = 0; round < ROUNDS; round++) {
    const order = round % 2 ? [...CONDITIONS].reverse() : CONDITIONS;
    for (const c of order) frames[c].push(await framesFor(page, sim, c));
    for (const storm of round % 2 ? [true, false] : [false, true]) drains[storm ? 'storm' : 'none'].push(await drainFor(page, sim, storm));
  }
  console.log(`${where}: median of ${ROUNDS} rounds at ${SIZE.width} × ${SIZE.height}`);
  const none = median(frames.none.map((f) => f.p95));
  for (const c of CONDITIONS) {
    const p50 = median(frames[c].map((f) => f.p50));
    const p95 = median(frames[c].map((f) => f.p95));
    console.log(`  ${c.padEnd(9)} frame p50 ${p50.toFixed(1)} ms, p95 ${p95.toFixed(1)} ms, p95 ×${(p95 / none).toFixed(2)} of none`);
  }
  const drainNone = median(drains.none);
  const drainStorm = median(drains.storm);
  console.log(`  10 MB burst drain: none ${drainNone.toFixed(0)} ms, storm ${drainStorm.toFixed(0)} ms, ×${(drainStorm / drainNone).toFixed(2)} (bar 1.1)`);
  if (drainStorm / drainNone > 1.1) process.exitCode = 1;
  return { frames, drains };
}

async function runChromium(): Promise<void> {
  const sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const profile = mkdtempSync(join(tmpdir(), 'talvane-weather-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    viewport: SIZE,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run'],
  });
  let current = await context.newPage();
  const page: Page = {
    async open() {
      await current.close();
      current = await context.newPage();
      await current.goto(`${sim.httpOrigin}/?style=modern`);
    },
    run: (script) => current.evaluate(`(async () => { ${script} })()`),
  };
  try {
    const { frames } = await measure('Chromium', page, sim);
    const worst = Math.max(...(['storm', 'fireworks'] as const).filter((c) => CONDITIONS.includes(c)).map((c) => median(frames[c].map((f) => f.p95))));
    const hostile = CONDITIONS.includes('hostile') ? median(frames.hostile.map((f) => f.p95)) / median(frames.none.map((f) => f.p95)) : 1;
    console.log(`  storm/fireworks p95 ${worst.toFixed(1)} ms (bar 16.7); hostile/none p95 ×${hostile.toFixed(2)} (bar 2)`);
    if (worst > 16.7 || hostile > 2) process.exitCode = 1;
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
    await sim.close();
  }
}

async function runRealApp(): Promise<void> {
  const { startDesktopSession } = await import('../../tests/e2e/support/desktop.ts');
  const { driveApp, appBinary } = await import('../../tests/e2e/support/app.ts');
  if (!existsSync(appBinary)) {
    console.log('Real app: not built (make build); skipped');
    return;
  }
  const sim = await startRealmSim({ httpPort: 8043, realmPort: 43302, quiet: true });
  const session = await startDesktopSession();
  const held: { app: Awaited<ReturnType<typeof driveApp>> | null } = { app: null };
  const page: Page = {
    async open() {
      await held.app?.quit();
      held.app = await driveApp(session);
      await held.app.driver.manage().window().setRect(SIZE);
    },
    run: (script) => held.app!.driver.executeAsyncScript(`const done = arguments[arguments.length - 1]; (async () => { ${script} })().then(done, (e) => done(String(e)));`),
  };
  try {
    const { frames } = await measure('Real app (WebKitGTK)', page, sim);
    const none = median(frames.none.map((f) => f.p95));
    // Conditions left out of the run count as meeting their bars.
    const ratio = (c: Condition) => (CONDITIONS.includes(c) ? median(frames[c].map((f) => f.p95)) / none : 1);
    console.log(`  storm ×${ratio('storm').toFixed(2)}, fireworks ×${ratio('fireworks').toFixed(2)} of none (bar 1.25); hostile ×${ratio('hostile').toFixed(2)} (bar 2)`);
    if (ratio('storm') > 1.25 || ratio('fireworks') > 1.25 || ratio('hostile') > 2) process.exitCode = 1;
  } finally {
    await held.app?.quit();
    await session.close();
    await sim.close();
  }
  if (HIDDEN_SECONDS > 0) await runHidden();
}

/** The web process's CPU while hidden behind the tray, a storm against no weather. */
async function runHidden(): Promise<void> {
  const { startDesktopSession } = await import('../../tests/e2e/support/desktop.ts');
  const { closeWindow, launchApp, waitFor, windowState } = await import('../../tests/e2e/support/app.ts');
  const { appPid, startTrayWatcher } = await import('../../tests/e2e/host/host-support.ts');
  const { procStat: stat, webProcess } = await import('../support/proc.ts');
  const ticks: Record<'none' | 'storm', number[]> = { none: [], storm: [] };
  for (let round = 0; round < Math.max(1, ROUNDS - 1); round++) {
    for (const storm of round % 2 ? [true, false] : [false, true]) {
      const sim = await startRealmSim({ httpPort: 8043, realmPort: 43302, quiet: true });
      sim.setScenario({
        script: [
          { send: buttons(['Look', '', '', '', '', '', '', 'Quit'], true) },
          ...(storm ? [{ send: line('TALVANE_WEATHER:storm:1') }] : []),
          { wait: (HIDDEN_SECONDS + 60) * 1000 },
        ],
      });
      const session = await startDesktopSession();
      // Closing hides the window only where a tray can bring it back.
      const tray = await startTrayWatcher(session);
      const app = launchApp(session);
      try {
        const pid = await appPid(session);
        const web = await waitFor(() => webProcess(pid), (p) => p !== null, 15_000);
        await sim.nextConnection();
        await new Promise((r) => setTimeout(r, 5000));
        await closeWindow(session);
        await waitFor(() => windowState(session), (s) => s === 'unmapped');
        await new Promise((r) => setTimeout(r, 1000));
        const before = stat(web!)!.ticks;
        await new Promise((r) => setTimeout(r, HIDDEN_SECONDS * 1000));
        ticks[storm ? 'storm' : 'none'].push(stat(web!)!.ticks - before);
      } finally {
        await app.stop();
        await tray.stop();
        await session.close();
        await sim.close();
      }
    }
  }
  const none = median(ticks.none);
  const storm = median(ticks.storm);
  console.log(`Hidden ${HIDDEN_SECONDS} s, web process CPU ticks: none ${ticks.none.join(', ')}; storm ${ticks.storm.join(', ')}`);
  const hiddenRatio = none > 0 ? storm / none : storm > 0 ? Infinity : 1;
  console.log(`  storm/none ×${hiddenRatio.toFixed(2)} (bar 1.05)`);
  if (hiddenRatio > 1.05) process.exitCode = 1;
}

if (!existsSync(join(root, 'build/client/index.html'))) {
  execFileSync('npx', ['vite', 'build', '--logLevel', 'warn'], { cwd: root, stdio: 'inherit' });
}
if (!process.env.SKIP_CHROMIUM) await runChromium();
if (!process.env.SKIP_APP) await runRealApp();
