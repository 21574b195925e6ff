// The 10 MB story burst through the relay, side by side in one run: each text style (glow and
// scan lines included) against the plain page that appends the same lines with the same 500-line
// cap, one batch per frame. Chromium only; rounds rotate the pages so noise falls on all of them.
// Each text style runs with its live region for new story lines on and switched off, to show what
// the announcements cost and how often they come. A new text style is one more row of STYLES.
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

/** A text style, with the screen's live region for new story lines on or switched off. */
interface Row extends StyleRow {
  announcer: boolean;
}

const STYLES: readonly StyleRow[] = [
  { style: 'terminal', ready: '.term-choices .term-cmd', line: '[aria-label="Story"] .term-text' },
  { style: 'original', ready: '.orig-prompt .orig-link', line: '[aria-label="Story"] .orig-line' },
];
const ROWS: readonly Row[] = STYLES.flatMap((s) => [true, false].map((announcer) => ({ ...s, announcer })));
const rowName = (r: Row | 'baseline') => (r === 'baseline' ? 'baseline' : `${r.style}, live region ${r.announcer ? 'on' : 'off'}`);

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
  /** Most live-region additions within any one second, from the burst's start to a second after it drained. */
  perSecond: number;
}

/**
 * Counts what the screen's live region is given: one addition is one announcement. It watches
 * the region alone (not the page), so the rows the burst adds cost it nothing.
 */
function watchAnnouncer(): void {
  const times: number[] = [];
  (window as unknown as { __announced: number[] }).__announced = times;
  const region = document.querySelector('.story-announcer');
  if (!region) throw new Error('the screen has no live region for the story');
  new MutationObserver((records) => {
    for (const r of records) for (let i = 0; i < r.addedNodes.length; i++) times.push(performance.now());
  }).observe(region, { childList: true });
}

/** The most times within any window of `ms` (half open, so two a period apart count once each). */
function mostWithin(times: readonly number[], ms: number): number {
  let most = 0;
  for (let i = 0, j = 0; i < times.length; i++) {
    while (times[i] - times[j] >= ms) j++;
    most = Math.max(most, i - j + 1);
  }
  return most;
}

function summarise(r: ProbeResult, announced: readonly number[]): Sample {
  const frames = [...r.frames].sort((a, b) => a - b);
  return {
    drainMs: r.done - r.first,
    p95: frames[Math.min(frames.length - 1, Math.floor(frames.length * 0.95))] ?? 0,
    perSecond: mostWithin(announced.filter((t) => t >= r.first), 1000),
  };
}

const inPage = (fn: (...args: never[]) => void, ...args: unknown[]) =>
  `(() => { var __name = (f) => f; (${fn.toString()})(${args.map((a) => JSON.stringify(a)).join(', ')}); })()`;

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function drain(page: Page, announcer: boolean): Promise<Sample> {
  const until = Date.now() + 180_000;
  let pressed = false;
  for (;;) {
    const r = await page.evaluate(() => (window as unknown as { __probe: ProbeResult }).__probe);
    if (r.first && !pressed) {
      await page.keyboard.press('Digit1');
      pressed = true;
    }
    if (r.done) {
      // The newest lines of the burst are said up to a second after they show.
      if (announcer) await page.waitForTimeout(1100);
      const announced = announcer ? await page.evaluate(() => (window as unknown as { __announced: number[] }).__announced) : [];
      // A region that says nothing in a 10 MB burst costs nothing and helps no one.
      if (announcer && announced.length === 0) throw new Error('the live region said nothing during the burst');
      return summarise(r, announced);
    }
    if (Date.now() > until) throw new Error('the burst did not drain in time');
    await new Promise((res) => setTimeout(res, 100));
  }
}

/**
 * Runs before the page's own scripts, before the parser has made the root element: the mark goes
 * on once the document has been parsed, which is still before the client's module runs.
 */
function switchAnnouncerOff(): void {
  document.addEventListener('readystatechange', () => document.documentElement.setAttribute('data-story-announcer', 'off'), { once: true });
}

async function round(sim: RealmSim, page: Page, which: Row | 'baseline'): Promise<Sample> {
  sim.setScenario(script());
  if (which === 'baseline') {
    await page.goto(`${sim.httpOrigin}/__bench__/`);
    await page.setContent('<!doctype html><meta charset="utf-8"><title>baseline</title><body></body>');
    await page.evaluate(inPage(installProbe, '#log > div', lastLine));
    await page.evaluate(inPage(baselinePage, sim.relayUrl('main'), CAP));
    return drain(page, false);
  }
  // Switched off before the client's first script runs, as the screen reads it when it mounts.
  if (!which.announcer) await page.addInitScript(switchAnnouncerOff);
  await page.goto(`${sim.httpOrigin}/?style=${which.style}`);
  await page.waitForSelector(which.ready);
  const regions = await page.locator('.story-announcer').count();
  if (regions !== (which.announcer ? 1 : 0)) throw new Error(`${rowName(which)}: ${regions} live regions on the screen`);
  await page.evaluate(inPage(installProbe, which.line, lastLine));
  if (which.announcer) await page.evaluate(inPage(watchAnnouncer));
  return drain(page, which.announcer);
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
  const pages: (Row | 'baseline')[] = ['baseline', ...ROWS];
  // One sample per page per round: ratios are taken within a round, so load that drifts between
  // rounds falls on both sides of each ratio.
  const samples = new Map<Row | 'baseline', Sample[]>(pages.map((p) => [p, []]));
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
  const m = (which: Row | 'baseline', f: keyof Sample) => median(samples.get(which)!.map((s) => s[f]));
  const ratio = (a: Row | 'baseline', b: Row | 'baseline') => median(samples.get(a)!.map((s, i) => s.drainMs / samples.get(b)![i].drainMs));
  const table = pages.map((which) => {
    const off = which === 'baseline' ? undefined : ROWS.find((o) => o.style === which.style && !o.announcer)!;
    const on = which !== 'baseline' && which.announcer;
    return [
      rowName(which),
      m(which, 'drainMs').toFixed(0),
      which === 'baseline' ? '1' : ratio(which, 'baseline').toFixed(2),
      m(which, 'p95').toFixed(1),
      on ? ratio(which, off!).toFixed(3) : '',
      on ? String(Math.max(...samples.get(which)!.map((s) => s.perSecond))) : '',
    ];
  });
  const head = ['row', 'drain ms', 'drain ÷ baseline', 'frame p95 ms', 'on ÷ off', 'announcements/s'];
  const widths = head.map((h, c) => Math.max(h.length, ...table.map((row) => row[c].length)));
  const line = (cells: string[]) => `| ${cells.map((cell, c) => (c === 0 ? cell.padEnd(widths[c]) : cell.padStart(widths[c]))).join(' | ')} |`;
  console.log(`Chromium, 10 MB burst: median of ${ROUNDS} rounds (ratios within each round; announcements/s is the most in any second of any round)`);
  console.log(line(head));
  console.log(`|${widths.map((w, c) => (c === 0 ? '-'.repeat(w + 2) : `${'-'.repeat(w + 1)}:`)).join('|')}|`);
  for (const row of table) console.log(line(row));
  console.log('Bars: drain ÷ baseline ≤ 1.5; frame p95 ≤ 16.7 ms; live region on ÷ off ≤ 1.05; at most 1 announcement a second.');
}

await main();
