// The realm map and the ravens under load, side by side in one run, in Chromium and then in the
// real app:
// 1. a pointer sweeping the large map with 1,000 signposts and a full trail, both modes: frame
//    p95 at most 16.7 ms (and the same sweep with the page left sharp, to show the blur's cost, and
//    the same frames with the pointer still, to show what the machine gives an open window at all);
// 2. opening the full map against a plain page that inserts the same drawing as SVG text: at
//    most 2x;
// 3. the ravens window with 500 more ravens than the usual inbox, against a plain-DOM list of them
//    built in the same page: at most 3x;
// 4. real app only: 60 s hidden behind the tray with the side panel showing the map, against the
//    same with the movement pad: web-process CPU at most 1.1x.
// Usage: tsx bench/realm-map/run.ts
//   ROUNDS=n (Chromium rounds, 3), HIDDEN_SECONDS=n (60), HIDDEN_ROUNDS=n (1), RAVEN_OPENINGS=n (5),
//   MAP_CHROMIUM=0 or MAP_REAL_APP=0 to leave one side out.
// The real app takes the development site's ports: run it under the end-to-end lock.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, type Page } from 'playwright-core';
import { Key, type WebDriver } from 'selenium-webdriver';
import { startRealmSim, type RealmSim } from '../../realm-sim/src/index.ts';
import { S, buttons, line, packet } from '../../realm-sim/src/protocol.ts';
import { startDesktopSession } from '../../tests/e2e/support/desktop.ts';
import { closeWindow, driveApp, snapshotWindow, waitFor, windowState } from '../../tests/e2e/support/app.ts';
import { appPid, pressMenu, startTrayWatcher } from '../../tests/e2e/host/host-support.ts';
import { TICKS_PER_SECOND, procStat, webProcess } from '../support/proc.ts';

const ROUNDS = Number(process.env.ROUNDS ?? 3);
const HIDDEN_SECONDS = Number(process.env.HIDDEN_SECONDS ?? 60);
const HIDDEN_ROUNDS = Number(process.env.HIDDEN_ROUNDS ?? 1);
const RAVEN_OPENINGS = Number(process.env.RAVEN_OPENINGS ?? 5);
const SIGNS = 1000;
/** The demo realm's first inbox holds three; the bench asks for this many more. */
const EXTRA_RAVENS = 500;
const INBOX = EXTRA_RAVENS + 3;
const SWEEP_MOVES = 240;

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

function signLines(): string[] {
  const signs: string[] = [];
  for (let i = 0; i < SIGNS; i++) {
    // Spread over the whole realm, denser near the middle where players stand.
    const d = 200 + ((i * 7919) % 60_000);
    const a = i * 2.399963;
    signs.push(`TALVANE_SIGN:${i + 1}:${Math.round(Math.cos(a) * d)}:${Math.round(Math.sin(a) * d)}:Bencher${i % 37}:Sign number ${i}`);
  }
  return signs;
}

function mapScenario() {
  return {
    script: [
      { send: buttons(['Look', 'Move To', '', '', '', '', '', 'Quit'], true) },
      { send: packet(S.LOCATION, 1800, -1200, '') },
      { send: signLines().map((l) => line(l)).join('') },
      { wait: 600_000 },
    ],
  };
}

const trail = JSON.stringify(Array.from({ length: 40 }, (_, i) => [1800 - i * 40, -1200 + i * 25]));

// ---- In the page -------------------------------------------------------------------------------
// Plain functions sent as text to Chromium and to the app's web view alike.

const inPage = (fn: (...args: never[]) => unknown, ...args: unknown[]) =>
  `(() => { var __name = (f) => f; return (${fn.toString()})(${args.map((a) => JSON.stringify(a)).join(', ')}); })()`;

/** Sweeps the pointer across the map, one move a frame, and returns the frame times; `still` counts the frames without moving. */
function sweep(selector: string, moves: number, still = false): Promise<number[]> {
  const svg = document.querySelector(selector) as SVGSVGElement;
  const box = svg.getBoundingClientRect();
  const frames: number[] = [];
  return new Promise((resolve) => {
    let i = 0;
    let last = performance.now();
    const step = (t: number) => {
      frames.push(t - last);
      last = t;
      if (i >= moves) return resolve(frames.slice(2));
      const f = i / moves;
      const x = box.left + box.width * (0.05 + 0.9 * f);
      const y = box.top + box.height * (0.5 + 0.4 * Math.sin(f * Math.PI * 6));
      if (!still) svg.dispatchEvent(new PointerEvent('pointermove', { bubbles: true, clientX: x, clientY: y }));
      i++;
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  });
}

/** Opening the full map until its drawing has been painted once. */
function openFull(): Promise<{ ms: number; svg: string }> {
  return new Promise((resolve) => {
    const start = performance.now();
    const done = () => {
      const svg = document.querySelector('.full-map svg.map-svg');
      if (!svg) return requestAnimationFrame(done);
      requestAnimationFrame(() => resolve({ ms: performance.now() - start, svg: svg.outerHTML }));
    };
    window.dispatchEvent(new CustomEvent('talvane-full-map'));
    requestAnimationFrame(done);
  });
}

/** The plain page: the same drawing inserted as SVG text, until painted once. */
function plainSvg(svg: string): Promise<number> {
  return new Promise((resolve) => {
    const start = performance.now();
    const host = document.createElement('div');
    host.style.cssText = 'position:fixed;left:0;top:0;width:680px;height:680px;z-index:9999;background:#111';
    host.innerHTML = svg;
    document.body.append(host);
    void host.offsetWidth;
    requestAnimationFrame(() => requestAnimationFrame(() => {
      const ms = performance.now() - start;
      host.remove();
      resolve(ms);
    }));
  });
}

/** Presses a button found by its text within `scope`; false while there is none to press. */
function pressText(scope: string, label: string): boolean {
  const b = [...document.querySelectorAll<HTMLButtonElement>(`${scope} button`)].find((x) => x.textContent!.trim() === label && !x.disabled);
  if (!b) return false;
  b.click();
  return true;
}

function present(selector: string): boolean {
  return document.querySelector(selector) !== null;
}

function count(selector: string): number {
  return document.querySelectorAll(selector).length;
}

/**
 * Opening the ravens window until its whole inbox is laid out: the time from the press, and the
 * moment (on the wall clock) the cards were there, to set against the realm's answer.
 */
function openRavens(cards: number): Promise<{ whole: number; laidOutAt: number }> {
  return new Promise((resolve) => {
    const t0 = performance.now();
    // Seen as React writes them, not at the next frame: a frame's wait is no cost of either side.
    const observer = new MutationObserver(() => {
      if (document.querySelectorAll('.ravens-window .ravens-card').length < cards) return;
      observer.disconnect();
      void document.body.offsetHeight;
      requestAnimationFrame(() => resolve({ whole: performance.now() - t0, laidOutAt: performance.timeOrigin + performance.now() }));
    });
    observer.observe(document.body, { childList: true, subtree: true });
    (document.querySelector('button.ravens-button') as HTMLButtonElement).click();
  });
}

/** The same inbox as a plain list of cards in a scrolling box of the window's size. */
function plainRavens(cards: number): Promise<number> {
  return new Promise((resolve) => {
    const t0 = performance.now();
    const box = document.createElement('ul');
    box.style.cssText =
      'position:fixed;left:50%;top:40px;transform:translateX(-50%);width:512px;max-height:80vh;overflow:auto;background:#242736;color:#eee;z-index:99;margin:0;padding:12px;border-radius:14px';
    const senders = ['Gimrek', 'Elwing', 'Melian', 'The Warden of Bree'];
    for (let i = 0; i < cards; i++) {
      const li = document.createElement('li');
      li.style.cssText = 'list-style:none;padding:10px 12px;margin-bottom:8px;border-radius:12px;border:1px solid #444';
      li.innerHTML =
        `<div style="display:flex;justify-content:space-between"><span>From <b>${senders[i % 4]}</b></span><span>12 Dec, 14:0${i % 10}</span></div>` +
        `<p style="margin:6px 0;white-space:pre-wrap;overflow-wrap:anywhere">Raven ${i} of the long road, ${'news from the road, '.repeat(1 + (i % 5))}and more to follow.</p>` +
        '<div style="display:flex;justify-content:flex-end;gap:6px"><button>Reply</button><button>Put away</button></div>';
      box.appendChild(li);
    }
    document.body.appendChild(box);
    void box.offsetHeight;
    requestAnimationFrame(() => {
      const t = performance.now() - t0;
      box.remove();
      resolve(t);
    });
  });
}

// ---- Either page -------------------------------------------------------------------------------

/** A page in either browser: runs one of the functions above and waits for its answer. */
interface Driven {
  run<T>(fn: (...args: never[]) => unknown, ...args: unknown[]): Promise<T>;
  /** Types into the open question's field and sends it. */
  answer(text: string): Promise<void>;
}

function chromiumPage(page: Page): Driven {
  return {
    run: (fn, ...args) => page.evaluate(inPage(fn, ...args)),
    async answer(text) {
      const field = page.locator('[role="dialog"] input');
      await field.waitFor();
      await sleep(300);
      await field.fill(text);
      await field.press('Enter');
      await sleep(600);
    },
  };
}

function appPage(driver: WebDriver): Driven {
  const page: Driven = {
    run: (fn, ...args) =>
      driver.executeAsyncScript(
        `const done = arguments[arguments.length - 1];
         Promise.resolve(${inPage(fn, ...args)}).then(done, (e) => done({ benchError: String(e) }));`,
      ),
    async answer(text) {
      await until(page, present, '[role="dialog"] input');
      await sleep(300);
      // A question's window may still be growing in on a loaded machine: typing then is refused.
      await waitFor(
        () => driver.findElement({ css: '[role="dialog"] input' }).then((field) => field.sendKeys(text, Key.ENTER)).then(() => true, () => false),
        (typed) => typed,
        30_000,
      );
      await sleep(600);
    },
  };
  return page;
}

const until = (page: Driven, fn: (...args: never[]) => unknown, ...args: unknown[]) =>
  waitFor(() => page.run<unknown>(fn, ...args).catch(() => null), (v) => Boolean(v), 30_000);

async function enterRealm(page: Driven, account: string, character: string) {
  const press = async (label: string) => {
    await until(page, pressText, '', label);
    await sleep(300);
  };
  await press('Log in');
  await page.answer(account);
  await page.answer('secret');
  await press('No');
  await press('Other');
  await page.answer(character);
  await until(page, present, 'button.ravens-button:not(:disabled)');
}

const p95 = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * 0.95))];
const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

interface MapRow {
  openMs: number;
  firstOpenMs: number;
  plainMs: number;
  wholeP95: number;
  nearP95: number;
  nearSharpP95: number;
  stillP95: number;
}

/** The full map on a page showing the side map with the signposts: opening, then the sweeps. */
async function mapRound(page: Driven): Promise<MapRow> {
  // The dialog layer loads after the first frame: the first opening waits for it too.
  const open = await page.run<{ ms: number; svg: string }>(openFull);
  await until(page, pressText, '.full-map', 'Close');
  await until(page, (s: string) => !document.querySelector(s), '.full-map');
  const again = await page.run<{ ms: number; svg: string }>(openFull);
  const plain = await page.run<number>(plainSvg, again.svg);
  const whole = await page.run<number[]>(sweep, '.full-map svg.map-svg', SWEEP_MOVES);
  await until(page, pressText, '.full-map', 'Near me');
  const near = await page.run<number[]>(sweep, '.full-map svg.map-svg', SWEEP_MOVES);
  const still = await page.run<number[]>(sweep, '.full-map svg.map-svg', SWEEP_MOVES, true);
  // The same sweep with the page beneath left sharp: how much of a frame the blur costs.
  await page.run(() => {
    const style = document.createElement('style');
    style.id = 'bench-sharp';
    style.textContent = '#root.page-blurred { filter: none !important; }';
    document.head.append(style);
  });
  const nearSharp = await page.run<number[]>(sweep, '.full-map svg.map-svg', SWEEP_MOVES);
  await page.run(() => document.getElementById('bench-sharp')?.remove());
  await until(page, pressText, '.full-map', 'Whole realm');
  await until(page, pressText, '.full-map', 'Close');
  await until(page, (s: string) => !document.querySelector(s), '.full-map');
  return { openMs: again.ms, firstOpenMs: open.ms, plainMs: plain, wholeP95: p95(whole), nearP95: p95(near), nearSharpP95: p95(nearSharp), stillP95: p95(still) };
}

interface RavensRow {
  /** From the realm's answer leaving until the cards are laid out. */
  fromAnswer: number;
  /** From the press, with the request and the answer on the way. */
  whole: number;
  plain: number;
}

/** The ravens window with the long inbox against the plain list, alternating in one page. */
async function ravensRounds(page: Driven, sim: RealmSim): Promise<RavensRow[]> {
  const rows: RavensRow[] = [];
  for (let i = 0; i < RAVEN_OPENINGS; i++) {
    const { whole, laidOutAt } = await page.run<{ whole: number; laidOutAt: number }>(openRavens, INBOX);
    const fromAnswer = laidOutAt - sim.world.inboxAnsweredAt;
    await until(page, pressText, '.ravens-window', 'Close');
    await until(page, (s: string) => !document.querySelector(s), '.ravens-window');
    const plain = await page.run<number>(plainRavens, INBOX);
    rows.push({ fromAnswer, whole, plain });
    await sleep(300);
  }
  return rows;
}

// ---- Chromium ----------------------------------------------------------------------------------

async function inChromium(sim: RealmSim) {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const profile = mkdtempSync(join(tmpdir(), 'talvane-map-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    viewport: { width: 1320, height: 1000 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run'],
  });
  const maps: MapRow[] = [];
  let ravens: RavensRow[] = [];
  try {
    for (let i = 0; i < ROUNDS; i++) {
      sim.setScenario(mapScenario());
      const page = await context.newPage();
      await page.addInitScript((t) => sessionStorage.setItem('talvane.trail', t), trail);
      await page.goto(`${sim.httpOrigin}/?style=modern`);
      await page.waitForSelector('.modern-map svg.map-svg');
      await page.waitForFunction(() => document.querySelectorAll('.modern-map .map-sign').length > 0);
      maps.push(await mapRound(chromiumPage(page)));
      await page.close();
    }
    sim.setScenario('adventure');
    const page = await context.newPage();
    await page.goto(`${sim.httpOrigin}/?style=modern`);
    const driven = chromiumPage(page);
    await enterRealm(driven, 'chromebench', 'Chromebench');
    ravens = await ravensRounds(driven, sim);
    await page.close();
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
  return { maps, ravens };
}

// ---- The real app ------------------------------------------------------------------------------

async function cpuOver(pid: number, ms: number): Promise<number> {
  const before = procStat(pid)!.ticks;
  await sleep(ms);
  return (procStat(pid)!.ticks - before) / TICKS_PER_SECOND / (ms / 1000);
}

async function inRealApp(sim: RealmSim) {
  sim.setScenario('adventure');
  const session = await startDesktopSession();
  const tray = await startTrayWatcher(session);
  const app = await driveApp(session);
  const { driver } = app;
  const cpu: Record<'map' | 'move', number[]> = { map: [], move: [] };
  let map: MapRow | undefined;
  let ravens: RavensRow[] = [];
  try {
    const pid = await appPid(session);
    const item = await tray.firstItem;
    // Wide enough for the layout whose side panel holds the map.
    await driver.manage().window().setRect({ width: 1320, height: 960 });
    await driver.get('talvane://app/index.html?style=modern');
    await driver.executeScript(`sessionStorage.setItem('talvane.trail', arguments[0]); localStorage.removeItem('talvane.mapView');`, trail);
    // Loaded again so that the map starts from the stored trail.
    await driver.get('talvane://app/index.html?style=modern');
    const page = appPage(driver);
    await enterRealm(page, 'bench', 'Benchmark');
    const player = sim.world.present.get('benchmark')!;
    for (const l of signLines()) player.deliver('line', l);
    await until(page, (s: string, n: number) => document.querySelectorAll(s).length >= n, '.modern-map svg.map-svg .map-sign', 1);
    const web = await waitFor(() => webProcess(pid), (p) => p !== null, 15_000);

    map = await mapRound(page);
    ravens = await ravensRounds(page, sim);

    const show = async (view: 'map' | 'move') => {
      await until(page, pressText, '.modern-map .map-toggles', view === 'map' ? 'Map' : 'Move');
      await until(page, (s: string, want: boolean) => (document.querySelector(s) !== null) === want, '.modern-map svg.map-svg', view === 'map');
    };
    for (let round = 0; round < HIDDEN_ROUNDS; round++) {
      for (const view of round % 2 ? (['move', 'map'] as const) : (['map', 'move'] as const)) {
        if ((await windowState(session)) !== 'viewable') {
          await pressMenu(session, item, 'Show Talvane');
          await waitFor(() => windowState(session), (s) => s === 'viewable');
          await sleep(1000);
        }
        await show(view);
        await sleep(1000);
        // No driver command while hidden: one would end the session. The page is read from /proc.
        await closeWindow(session);
        await waitFor(() => windowState(session), (s) => s === 'unmapped');
        await sleep(1000);
        cpu[view].push(await cpuOver(web!, HIDDEN_SECONDS * 1000));
      }
    }
  } catch (error) {
    console.error(`real app: stopped; the window as it was: ${await snapshotWindow(session, 'realm-map-bench-stopped').catch(() => 'no picture')}`);
    throw error;
  } finally {
    await app.quit();
    await tray.stop();
    await session.close();
  }
  return { map: map!, ravens, cpu };
}

// ---- Report ------------------------------------------------------------------------------------

let failed = false;
const bar = (ok: boolean) => {
  if (!ok) failed = true;
  return ok ? '' : '  ← over the bar';
};

function reportMaps(rows: MapRow[]) {
  const m = (k: keyof MapRow) => median(rows.map((r) => r[k]));
  console.log(`  pointer sweep frame p95: whole realm ${m('wholeP95').toFixed(1)} ms, near me ${m('nearP95').toFixed(1)} ms (bar 16.7)${bar(m('wholeP95') <= 16.7 && m('nearP95') <= 16.7)}`);
  console.log(`  near me with the page beneath left sharp: frame p95 ${m('nearSharpP95').toFixed(1)} ms (blurred/sharp ${(m('nearP95') / m('nearSharpP95')).toFixed(2)})`);
  console.log(`  near me with the pointer still: frame p95 ${m('stillP95').toFixed(1)} ms (sweeping/still ${(m('nearP95') / m('stillP95')).toFixed(2)})`);
  console.log(`  opening the full map ${m('openMs').toFixed(1)} ms (first, with the layer warm: ${m('firstOpenMs').toFixed(1)} ms), plain SVG page ${m('plainMs').toFixed(1)} ms`);
  console.log(`  open ratio full map/plain ${(m('openMs') / m('plainMs')).toFixed(2)} (bar 2)${bar(m('openMs') / m('plainMs') <= 2)}`);
}

function reportRavens(rows: RavensRow[]) {
  const m = (k: keyof RavensRow) => median(rows.map((r) => r[k]));
  console.log(
    `  ravens window with ${INBOX} ravens: ${m('fromAnswer').toFixed(1)} ms from the realm's answer (${m('whole').toFixed(1)} ms from the press), plain-DOM list ${m('plain').toFixed(1)} ms`,
  );
  console.log(`  ravens ratio window/plain ${(m('fromAnswer') / m('plain')).toFixed(2)} (bar 3; from the press ${(m('whole') / m('plain')).toFixed(2)})${bar(m('fromAnswer') / m('plain') <= 3)}`);
}

const sim = await startRealmSim({ httpPort: 8043, realmPort: 43302, quiet: true, inboxRavens: EXTRA_RAVENS });
try {
  if (process.env.MAP_CHROMIUM !== '0') {
    const { maps, ravens } = await inChromium(sim);
    console.log(`Chromium: median of ${maps.length} rounds, ${SIGNS} signposts, a full trail; ${ravens.length} ravens openings`);
    reportMaps(maps);
    reportRavens(ravens);
  }
  if (process.env.MAP_REAL_APP !== '0') {
    const { map, ravens, cpu } = await inRealApp(sim);
    console.log(`Real app: one map round, ${SIGNS} signposts, a full trail; ${ravens.length} ravens openings`);
    reportMaps([map]);
    reportRavens(ravens);
    const pct = (x: number) => `${(x * 100).toFixed(2)}%`;
    const withMap = median(cpu.map);
    const withMove = median(cpu.move);
    const ratio = withMove > 0 ? withMap / withMove : withMap > 0 ? Infinity : 1;
    console.log(`  hidden ${HIDDEN_SECONDS} s, median of ${HIDDEN_ROUNDS} round(s): with the map ${pct(withMap)} of a core, with the move pad ${pct(withMove)}`);
    console.log(`  map/move CPU ${ratio.toFixed(2)} (bar 1.1)${bar(ratio <= 1.1)}`);
  }
} finally {
  await sim.close();
}
if (failed) process.exitCode = 1;
