// The 10 MB story burst through the relay, side by side in one run: each text style (glow and
// scan lines included) against the plain page that appends the same lines with the same 500-line
// cap, one batch per frame. Chromium only; rounds rotate the pages so noise falls on all of them.
// A new text style is one more row of STYLES.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type Page } from 'playwright-core';
import { startRealmSim, type RealmSim } from '../../realm-sim/src/index.ts';
import { S, buttons, packet } from '../../realm-sim/src/protocol.ts';
import { storyChunks } from '../../realm-sim/src/stream.ts';
import { baselinePage } from '../story-burst/baseline.ts';
import { installProbe, type ProbeResult } from '../story-burst/probe.ts';

interface StyleRow {
  style: string;
  /** Shown once the style's answer line can be pressed. */
  ready: string;
  /** One story line of the style. */
  line: string;
}

const STYLES: readonly StyleRow[] = [{ style: 'terminal', ready: '.term-choices .term-cmd', line: '[aria-label="Story"] .term-text' }];

const root = fileURLToPath(new URL('../..', import.meta.url));
const BYTES = 10 * 1024 * 1024;
const ROUNDS = Number(process.env.ROUNDS ?? 3);
const CAP = 500;
const story = Buffer.concat([...storyChunks(11, BYTES)]);
const storyLines = story.toString('utf8').split('\n');
let lastLine = '';
for (let i = storyLines.length - 2; i > 0; i--) {
  if (storyLines[i - 1] === String(S.WRITE_LINE)) {
    lastLine = storyLines[i];
    break;
  }
}

const script = () => ({
  script: [
    { send: buttons(['Look', 'Fight', '', '', '', '', '', 'Quit'], true) },
    { wait: 1500 },
    { send: story },
    { wait: 2000 },
    { send: packet(S.CLOSE_CONNECTION) },
    { close: true as const },
  ],
});

interface Sample {
  drainMs: number;
  p95: number;
}

function summarise(r: ProbeResult): Sample {
  const frames = [...r.frames].sort((a, b) => a - b);
  return { drainMs: r.done - r.first, p95: frames[Math.min(frames.length - 1, Math.floor(frames.length * 0.95))] ?? 0 };
}

const inPage = (fn: (...args: never[]) => void, ...args: unknown[]) =>
  `(() => { var __name = (f) => f; (${fn.toString()})(${args.map((a) => JSON.stringify(a)).join(', ')}); })()`;

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function drain(page: Page): Promise<Sample> {
  const until = Date.now() + 180_000;
  let pressed = false;
  for (;;) {
    const r = await page.evaluate(() => (window as unknown as { __probe: ProbeResult }).__probe);
    if (r.first && !pressed) {
      await page.keyboard.press('Digit1');
      pressed = true;
    }
    if (r.done) return summarise(r);
    if (Date.now() > until) throw new Error('the burst did not drain in time');
    await new Promise((res) => setTimeout(res, 100));
  }
}

async function round(sim: RealmSim, page: Page, which: StyleRow | 'baseline'): Promise<Sample> {
  sim.setScenario(script());
  if (which === 'baseline') {
    await page.goto(`${sim.httpOrigin}/__bench__/`);
    await page.setContent('<!doctype html><meta charset="utf-8"><title>baseline</title><body></body>');
    await page.evaluate(inPage(installProbe, '#log > div', lastLine));
    await page.evaluate(inPage(baselinePage, sim.relayUrl('main'), CAP));
  } else {
    await page.goto(`${sim.httpOrigin}/?style=${which.style}`);
    await page.waitForSelector(which.ready);
    await page.evaluate(inPage(installProbe, which.line, lastLine));
  }
  return drain(page);
}

async function main(): Promise<void> {
  if (!existsSync(join(root, 'build/client/index.html'))) execFileSync('npx', ['vite', 'build', '--logLevel', 'warn'], { cwd: root, stdio: 'inherit' });
  const sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const profile = mkdtempSync(join(tmpdir(), 'talvane-term-burst-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    viewport: { width: 1320, height: 860 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run'],
  });
  const pages: (StyleRow | 'baseline')[] = ['baseline', ...STYLES];
  const samples = new Map<StyleRow | 'baseline', Sample[]>(pages.map((p) => [p, []]));
  try {
    for (let r = 0; r < ROUNDS; r++) {
      for (let i = 0; i < pages.length; i++) {
        const which = pages[(i + r) % pages.length];
        const page = await context.newPage();
        samples.get(which)!.push(await round(sim, page, which));
        await page.close();
      }
    }
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
    await sim.close();
  }
  const m = (which: StyleRow | 'baseline', f: keyof Sample) => median(samples.get(which)!.map((s) => s[f]));
  console.log(`Chromium: median of ${ROUNDS} rounds`);
  const base = m('baseline', 'drainMs');
  console.log(`  baseline  drain ${base.toFixed(0)} ms, frame p95 ${m('baseline', 'p95').toFixed(1)} ms`);
  for (const row of STYLES) {
    const drainMs = m(row, 'drainMs');
    console.log(
      `  ${row.style.padEnd(9)} drain ${drainMs.toFixed(0)} ms, frame p95 ${m(row, 'p95').toFixed(1)} ms; drain ratio ${(drainMs / base).toFixed(2)} (bar 1.5), p95 bar 16.7 ms`,
    );
  }
}

await main();
