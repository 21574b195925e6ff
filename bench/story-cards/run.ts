// A 10 MB story burst with card sequences at a fighting character's rate, side by side in one
// run: the modern client with story cards on, the same with cards off (the cards' lines flattened
// into the story), and the plain page that appends every line with the same 500-line cap. Each
// page then scrolls its 500-card story end to start. In the real app, the window is then hidden
// behind the tray while the realm goes on fighting, one line every 100 ms, and the web process's
// CPU is read, cards on against cards off. Rounds rotate the order so noise falls on all three.
// Bars: drain with cards at most 1.2x without; frame p95 at most 16.7 ms following the burst and
// scrolling; hidden CPU with cards at most 1.05x without.
// Usage: tsx bench/story-cards/run.ts   (ROUNDS=n, HIDDEN_SECONDS=n, CARDS_CHROMIUM=0, CARDS_REAL_APP=0)
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type Page } from 'playwright-core';
import { startRealmSim, type RealmSim } from '../../realm-sim/src/index.ts';
import { S, buttons, packet } from '../../realm-sim/src/protocol.ts';
import { mulberry32 } from '../../realm-sim/src/stream.ts';
import { baselinePage } from '../story-burst/baseline.ts';
import { installProbe, type ProbeResult } from '../story-burst/probe.ts';
import { cardSequence, cardStory, plainLine } from './card-story.ts';
import { scrollProbe, type ScrollResult } from './scroll-probe.ts';
import { TICKS_PER_SECOND, procStat as stat, webProcess } from '../support/proc.ts';

const root = fileURLToPath(new URL('../..', import.meta.url));
const BYTES = Number(process.env.CARDS_MB ?? 10) * 1024 * 1024;
const ROUNDS = Number(process.env.ROUNDS ?? 2);
const HIDDEN_SECONDS = Number(process.env.HIDDEN_SECONDS ?? 15);
const CAP = 500;
const SCROLL_STEP_PX = 120;
const SCROLL_MAX_FRAMES = 400;
const story = cardStory(7, BYTES);

type Which = 'cards' | 'flat' | 'plain';
const ORDER: Which[] = ['cards', 'flat', 'plain'];
const rotation = (round: number): Which[] => ORDER.map((_, i) => ORDER[(i + round) % ORDER.length]);

/**
 * The realm's side: buttons, a pause for the probe to settle in, the burst, then quiet for as
 * long as the page is measured (a game that ended meanwhile would put its farewell over the
 * story being scrolled). Held open, the game waits for the bench to send the burst itself once
 * the probe is in.
 */
function script(holdOpen: boolean) {
  const burst = holdOpen ? [] : [{ wait: 3000 }, { send: story.data }];
  return {
    script: [
      { send: buttons(['Look', 'Fight', '', '', '', '', '', 'Quit'], true) },
      ...burst,
      { wait: 600_000 },
      { send: packet(S.CLOSE_CONNECTION) },
      { close: true as const },
    ],
  };
}

// Functions handed to the page as source; the TypeScript runner may name them with a helper
// that the page does not have.
const inPage = (fn: (...args: never[]) => void, ...args: unknown[]) =>
  `(() => { var __name = (f) => f; (${fn.toString()})(${args.map((a) => JSON.stringify(a)).join(', ')}); })()`;
const settingsScript = (cards: boolean) => `localStorage.setItem('talvane.desktop.settings', ${JSON.stringify(JSON.stringify({ storyCards: cards }))});`;

interface Sample {
  drainMs: number;
  followP95: number;
  scrollP95: number;
  cards: number;
  hiddenCpu: number;
}

const p95 = (xs: number[]) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(s.length * 0.95))] ?? 0;
};
const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

async function until<T>(read: () => Promise<T>, ok: (v: T) => boolean, what: string, ms = 180_000): Promise<T> {
  const end = Date.now() + ms;
  for (;;) {
    const v = await read();
    if (ok(v)) return v;
    if (Date.now() > end) throw new Error(`${what} did not finish in time`);
    await sleep(100);
  }
}

const LIST = { cards: '[aria-label="Story"] .story-line', flat: '[aria-label="Story"] .story-line', plain: '#log > div' };
const SCROLLER = { cards: '[aria-label="Story"]', flat: '[aria-label="Story"]', plain: '#log' };

/** Drain, then scroll, with the page's script runner `run`. */
async function measure(which: Which, run: <T>(script: string) => Promise<T>): Promise<Omit<Sample, 'hiddenCpu'>> {
  const r = await until(() => run<ProbeResult>('return window.__probe'), (p) => !!p?.done, 'the burst', 300_000);
  await sleep(500);
  await run(inPage(scrollProbe, SCROLLER[which], '.story-card', SCROLL_STEP_PX, SCROLL_MAX_FRAMES, 10_000));
  const s = await until(() => run<ScrollResult>('return window.__scroll'), (x) => !!x?.done, 'the scroll', 60_000).catch(async (e) => {
    console.log(JSON.stringify(await run('return window.__scroll && { n: window.__scroll.frames.length, cards: window.__scroll.cards }')));
    throw e;
  });
  return { drainMs: r.done - r.first, followP95: p95(r.frames), scrollP95: p95(s.frames), cards: s.cards };
}

function report(where: string, samples: Record<Which, Sample[]>, hidden: boolean): void {
  const m = (k: Which, f: keyof Sample) => median(samples[k].map((s) => s[f]));
  console.log(`${where}: median of ${samples.cards.length} rounds`);
  for (const k of ORDER) {
    const cpu = hidden && k !== 'plain' ? `, hidden CPU ${(m(k, 'hiddenCpu') * 100).toFixed(2)}% of a core` : '';
    console.log(
      `  ${k.padEnd(6)} drain ${m(k, 'drainMs').toFixed(0)} ms, frame p95 following ${m(k, 'followP95').toFixed(1)} ms, scrolling ${m(k, 'scrollP95').toFixed(1)} ms (${m(k, 'cards')} cards drawn)${cpu}`,
    );
  }
  const drain = m('cards', 'drainMs') / m('flat', 'drainMs');
  console.log(`  drain cards on/off ${drain.toFixed(2)} (bar 1.2); cards on/plain page ${(m('cards', 'drainMs') / m('plain', 'drainMs')).toFixed(2)}`);
  console.log(`  cards on frame p95: following ${m('cards', 'followP95').toFixed(1)} ms, scrolling ${m('cards', 'scrollP95').toFixed(1)} ms (bar 16.7)`);
  if (hidden) {
    const off = m('flat', 'hiddenCpu');
    const ratio = off > 0 ? m('cards', 'hiddenCpu') / off : m('cards', 'hiddenCpu') > 0 ? Infinity : 1;
    console.log(`  hidden CPU cards on/off ${ratio.toFixed(2)} (bar 1.05); rounds on ${samples.cards.map((s) => (s.hiddenCpu * 100).toFixed(2)).join(', ')}%, off ${samples.flat.map((s) => (s.hiddenCpu * 100).toFixed(2)).join(', ')}%`);
  }
}

async function chromiumRound(sim: RealmSim, page: Page, which: Which): Promise<Sample> {
  sim.setScenario(script(false));
  if (which === 'plain') {
    await page.goto(`${sim.httpOrigin}/__bench__/`);
    await page.setContent('<!doctype html><meta charset="utf-8"><title>baseline</title><body></body>');
    await page.evaluate(inPage(installProbe, LIST.plain, story.lastLine));
    await page.evaluate(inPage(baselinePage, sim.relayUrl('main'), CAP));
  } else {
    await page.addInitScript(settingsScript(which === 'cards'));
    await page.goto(`${sim.httpOrigin}/?style=modern`);
    await page.waitForSelector('.modern-btn:not([disabled])');
    await page.evaluate(inPage(installProbe, LIST[which], story.lastLine));
  }
  const run = <T>(s: string) => page.evaluate(`(() => { ${s.startsWith('return') ? s : `return ${s}`} })()`) as Promise<T>;
  return { ...(await measure(which, run)), hiddenCpu: 0 };
}

async function runChromium(): Promise<void> {
  const sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const profile = mkdtempSync(join(tmpdir(), 'talvane-cards-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    viewport: { width: 1320, height: 860 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run'],
  });
  const samples: Record<Which, Sample[]> = { cards: [], flat: [], plain: [] };
  try {
    for (let round = 0; round < ROUNDS; round++) {
      for (const which of rotation(round)) {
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
  report('Chromium', samples, false);
}


async function runRealApp(): Promise<void> {
  const { startDesktopSession } = await import('../../tests/e2e/support/desktop.ts');
  const { driveApp, appBinary, closeWindow, waitFor, windowState } = await import('../../tests/e2e/support/app.ts');
  const { appPid, startTrayWatcher } = await import('../../tests/e2e/host/host-support.ts');
  if (!existsSync(appBinary)) {
    console.log('Real app: not built (make build); skipped');
    return;
  }
  // The app is built to talk to the simulator at this fixed address.
  const sim = await startRealmSim({ httpPort: 8043, realmPort: 43302, quiet: true });
  const session = await startDesktopSession();
  // Closing the window hides it only while the app has a tray.
  const tray = await startTrayWatcher(session);
  const samples: Record<Which, Sample[]> = { cards: [], flat: [], plain: [] };
  try {
    for (let round = 0; round < ROUNDS; round++) {
      for (const which of rotation(round)) {
        // The client connects as it starts and meets the idle adventure; the burst goes to the
        // connection of the page as measured (after the settings are in, or the plain page's).
        sim.setScenario('adventure');
        const app = await driveApp(session);
        try {
          const { driver } = app;
          const run = <T>(s: string) => driver.executeScript<T>(s.startsWith('return') ? s : `return ${s}`);
          await driver.manage().window().setRect({ width: 1320, height: 860 });
          const ready = () =>
            waitFor(
              () => driver.executeScript<boolean>(`return !!document.querySelector('.modern-btn:not([disabled])')`).catch(() => false),
              (ok) => ok,
              30_000,
            );
          await ready();
          sim.setScenario(script(false));
          if (which === 'plain') {
            await driver.executeScript(inPage(installProbe, LIST.plain, story.lastLine));
            await driver.executeScript(inPage(baselinePage, sim.relayUrl('main'), CAP));
            samples.plain.push({ ...(await measure(which, run)), hiddenCpu: 0 });
            continue;
          }
          sim.setScenario(script(true));
          const connected = sim.nextConnection();
          await driver.executeScript(`${settingsScript(which === 'cards')} setTimeout(() => location.reload(), 0);`);
          await sleep(300);
          await ready();
          await driver.executeScript(inPage(installProbe, LIST[which], story.lastLine));
          const game = await connected;
          game.write(story.data);
          const sample: Sample = { ...(await measure(which, run)), hiddenCpu: 0 };

          // Hidden: no driver command may reach the page now (it would end the session).
          const web = webProcess(await appPid(session));
          if (web === null) throw new Error('no web process');
          await closeWindow(session);
          await waitFor(() => windowState(session), (s) => s === 'unmapped');
          const rnd = mulberry32(round + 1);
          let n = 0;
          const lines: string[] = [];
          const fight = setInterval(() => {
            if (lines.length === 0) {
              n++;
              lines.push(plainLine(rnd, n));
              if (rnd() < 1 / 20) lines.push(...cardSequence(rnd, n));
            }
            game.write(packet(S.WRITE_LINE, lines.shift()!));
          }, 100);
          try {
            await sleep(2000);
            const before = stat(web)!.ticks;
            await sleep(HIDDEN_SECONDS * 1000);
            const after = stat(web)!.ticks;
            sample.hiddenCpu = (after - before) / TICKS_PER_SECOND / HIDDEN_SECONDS;
          } finally {
            clearInterval(fight);
          }
          samples[which].push(sample);
        } finally {
          await app.quit();
        }
      }
    }
  } finally {
    await tray.stop();
    await session.close();
    await sim.close();
  }
  report('Real app (WebKitGTK)', samples, true);
}

if (!existsSync(join(root, 'build/client/index.html'))) {
  execFileSync('npx', ['vite', 'build', '--logLevel', 'warn'], { cwd: root, stdio: 'inherit' });
}
console.log(`burst: ${(story.data.length / 1024 / 1024).toFixed(1)} MB with ${story.cards} card sequences`);
if (process.env.CARDS_CHROMIUM !== '0') await runChromium();
if (process.env.CARDS_REAL_APP !== '0') await runRealApp();
// The realm's scripts still wait to close games that have ended; nothing is left to measure.
process.exit(0);
