// A 10 MB story burst through the relay to the page, side by side in one run: the full client
// (store, dispatcher and the modern story pane) against a plain page that appends the same
// lines with the same 500-line cap, one batch per frame. Measured in Chromium and, when the app
// is built, in the real app (WebKitGTK). Rounds alternate the two pages so noise falls on both.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type Page } from 'playwright-core';
import { startRealmSim, type RealmSim } from '../../realm-sim/src/index.ts';
import { S, buttons, packet } from '../../realm-sim/src/protocol.ts';
import { storyChunks } from '../../realm-sim/src/stream.ts';
import { baselinePage } from './baseline.ts';
import { installProbe, type ProbeResult } from './probe.ts';

const root = fileURLToPath(new URL('../..', import.meta.url));
const BYTES = 10 * 1024 * 1024;
const ROUNDS = Number(process.env.ROUNDS ?? 3);
const CAP = 500;
const story = Buffer.concat([...storyChunks(11, BYTES)]);
const storyLines = story.toString('utf8').split('\n');
// The last story line: the line after the last WRITE_LINE type.
let lastLine = '';
for (let i = storyLines.length - 2; i > 0; i--) {
  if (storyLines[i - 1] === String(S.WRITE_LINE)) {
    lastLine = storyLines[i];
    break;
  }
}

function script() {
  // A pause after the buttons lets the probe settle in before the burst.
  return {
    script: [
      { send: buttons(['Look', 'Fight', '', '', '', '', '', 'Quit'], true) },
      { wait: 1500 },
      { send: story },
      { wait: 2000 },
      { send: packet(S.CLOSE_CONNECTION) },
      { close: true as const },
    ],
  };
}

interface Sample {
  drainMs: number;
  p95: number;
  max: number;
  keyMs: number;
}

function summarise(r: ProbeResult): Sample {
  const frames = [...r.frames].sort((a, b) => a - b);
  // BURST_FRAMES=1 prints every frame time in order, to see where the long ones fall.
  if (process.env.BURST_FRAMES) console.log(`  frames: ${r.frames.map((f) => f.toFixed(0)).join(' ')}`);
  return {
    drainMs: r.done - r.first,
    p95: frames[Math.min(frames.length - 1, Math.floor(frames.length * 0.95))] ?? 0,
    max: frames.at(-1) ?? 0,
    keyMs: r.sent && r.keydown ? r.sent - r.keydown : NaN,
  };
}

// Functions handed to the page as source; the TypeScript runner may name them with a helper
// that the page does not have.
const inPage = (fn: (...args: never[]) => void, ...args: unknown[]) =>
  `(() => { var __name = (f) => f; (${fn.toString()})(${args.map((a) => JSON.stringify(a)).join(', ')}); })()`;

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function waitProbe(read: () => Promise<ProbeResult>, pressKey: () => Promise<void>): Promise<ProbeResult> {
  const until = Date.now() + 180_000;
  let pressed = false;
  for (;;) {
    const r = await read();
    if (r.first && !pressed && performance.now()) {
      await new Promise((res) => setTimeout(res, 300));
      await pressKey();
      pressed = true;
    }
    if (r.done) return r;
    if (Date.now() > until) throw new Error('the burst did not drain in time');
    await new Promise((res) => setTimeout(res, 100));
  }
}

type Kind = 'client' | 'baseline' | 'quiet';

async function chromiumRound(sim: RealmSim, page: Page, which: Kind): Promise<Sample> {
  if (which !== 'baseline') {
    // The same client with its story announcer switched off, to price the live region.
    if (which === 'quiet') {
      await page.addInitScript(() =>
        document.addEventListener('readystatechange', () => (document.documentElement.dataset.storyAnnouncer = 'off'), { once: true }),
      );
    }
    sim.setScenario(script());
    await page.goto(`${sim.httpOrigin}/?style=modern`);
    await page.waitForSelector('.modern-btn:not([disabled])');
    const announcers = await page.locator('.story-announcer').count();
    if (announcers !== (which === 'quiet' ? 0 : 1)) throw new Error(`${which}: ${announcers} story announcers on the page`);
    await page.evaluate(inPage(installProbe, '[aria-label="Story"] .story-line', lastLine));
  } else {
    sim.setScenario(script());
    await page.goto(`${sim.httpOrigin}/__bench__/`);
    await page.setContent('<!doctype html><meta charset="utf-8"><title>baseline</title><body></body>');
    await page.evaluate(inPage(installProbe, '#log > div', lastLine));
    await page.evaluate(inPage(baselinePage, sim.relayUrl('main'), CAP));
  }
  const r = await waitProbe(
    () => page.evaluate(() => (window as unknown as { __probe: ProbeResult }).__probe),
    () => page.keyboard.press('Digit1'),
  );
  return summarise(r);
}

function report(where: string, samples: Record<'client' | 'baseline', Sample[]> & { quiet?: Sample[] }): void {
  const m = (k: Kind, f: keyof Sample) => median((samples[k] ?? []).map((s) => s[f]));
  console.log(`${where}: median of ${samples.client.length} rounds`);
  for (const k of ['client', 'baseline'] as const) {
    console.log(
      `  ${k.padEnd(8)} drain ${m(k, 'drainMs').toFixed(0)} ms, frame p95 ${m(k, 'p95').toFixed(1)} ms, max ${m(k, 'max').toFixed(1)} ms, key→answer ${m(k, 'keyMs').toFixed(1)} ms`,
    );
  }
  const ratio = m('client', 'drainMs') / m('baseline', 'drainMs');
  console.log(`  drain ratio client/baseline ${ratio.toFixed(2)} (bar 1.5); client frame p95 ${m('client', 'p95').toFixed(1)} ms (bar 16.7)`);
  if (samples.quiet?.length) {
    console.log(`  quiet    drain ${m('quiet', 'drainMs').toFixed(0)} ms, frame p95 ${m('quiet', 'p95').toFixed(1)} ms (story announcer off)`);
    console.log(`  drain ratio client/quiet ${(m('client', 'drainMs') / m('quiet', 'drainMs')).toFixed(2)} (bar 1.05)`);
  }
}

async function runChromium(): Promise<void> {
  const sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const profile = mkdtempSync(join(tmpdir(), 'talvane-burst-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    viewport: { width: 1320, height: 860 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run'],
  });
  const samples: Record<Kind, Sample[]> = { client: [], baseline: [], quiet: [] };
  // BURST_ANNOUNCER=compare adds the client with its story announcer off to every round.
  const kinds: Kind[] = process.env.BURST_ANNOUNCER === 'compare' ? ['client', 'baseline', 'quiet'] : ['client', 'baseline'];
  try {
    for (let round = 0; round < ROUNDS; round++) {
      for (const which of round % 2 ? [...kinds].reverse() : kinds) {
        const page = await context.newPage();
        samples[which].push(await chromiumRound(sim, page, which));
        await page.close();
      }
    }
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
    await sim.close();
  }
  report('Chromium', samples);
}

async function runRealApp(): Promise<void> {
  const { startDesktopSession } = await import('../../tests/e2e/support/desktop.ts');
  const { driveApp, appBinary, waitFor } = await import('../../tests/e2e/support/app.ts');
  if (!existsSync(appBinary)) {
    console.log('Real app: not built (make build); skipped');
    return;
  }
  // The app is built to talk to the simulator at this fixed address.
  const sim = await startRealmSim({ httpPort: 8043, realmPort: 43302, quiet: true });
  const session = await startDesktopSession();
  const samples: Record<'client' | 'baseline', Sample[]> = { client: [], baseline: [] };
  try {
    for (let round = 0; round < ROUNDS; round++) {
      for (const which of round % 2 ? (['baseline', 'client'] as const) : (['client', 'baseline'] as const)) {
        // The client connects as it starts: for the baseline round it meets the idle adventure,
        // and only the baseline's own connection gets the burst.
        sim.setScenario(which === 'client' ? script() : 'adventure');
        const app = await driveApp(session);
        try {
          const { driver } = app;
          await driver.manage().window().setRect({ width: 1320, height: 860 });
          await waitFor(
            () => driver.executeScript<boolean>(`return !!document.querySelector('.modern-btn:not([disabled])')`).catch(() => false),
            (ok) => ok,
            30_000,
          );
          if (which === 'client') {
            await driver.executeScript(inPage(installProbe, '[aria-label="Story"] .story-line', lastLine));
          } else {
            sim.setScenario(script());
            await driver.executeScript(inPage(installProbe, '#log > div', lastLine));
            await driver.executeScript(inPage(baselinePage, sim.relayUrl('main'), CAP));
          }
          const r = await waitProbe(
            () => driver.executeScript<ProbeResult>('return window.__probe'),
            async () => {
              await driver.actions().sendKeys('1').perform();
            },
          );
          samples[which].push(summarise(r));
        } finally {
          await app.quit();
        }
      }
    }
  } finally {
    await session.close();
    await sim.close();
  }
  report('Real app (WebKitGTK)', samples);
}

if (!existsSync(join(root, 'build/client/index.html'))) {
  execFileSync('npx', ['vite', 'build', '--logLevel', 'warn'], { cwd: root, stdio: 'inherit' });
}
// BURST_CHROMIUM=0 or BURST_REAL_APP=0 leaves that half out.
if (process.env.BURST_CHROMIUM !== '0') await runChromium();
if (process.env.BURST_REAL_APP !== '0') await runRealApp();
