// The realm panels' cost, side by side in one run of the real app against the demo realm:
// 1. hidden behind the tray with the clock pill, goal bar and weather map open, against hidden
//    with none of them: no realm-sky request while hidden, and web-process CPU at most 1.05x;
// 2. the ledger window with 300 deeds, against a plain-DOM page of the same cards built in the
//    same web view: at most 3x;
// 3. the weather map's 30 s refresh: frame p95 at most 16.7 ms around it.
// Usage: tsx bench/realm-panels/run.ts [seconds hidden per phase] [rounds]
import { Key, type WebDriver } from 'selenium-webdriver';
import { startRealmSim } from '../../realm-sim/src/index.ts';
import { realmClockLines } from '../../realm-sim/src/realm/sheets.ts';
import { startDesktopSession } from '../../tests/e2e/support/desktop.ts';
import { closeWindow, driveApp, waitFor, windowState } from '../../tests/e2e/support/app.ts';
import { appPid, pressMenu, startTrayWatcher } from '../../tests/e2e/host/host-support.ts';
import { TICKS_PER_SECOND, procStat as stat, webProcess } from '../support/proc.ts';

const seconds = Number(process.argv[2] ?? 60);
const rounds = Number(process.argv[3] ?? 1);

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

async function cpuOver(pid: number, ms: number): Promise<number> {
  const before = stat(pid)!.ticks;
  await sleep(ms);
  return (stat(pid)!.ticks - before) / TICKS_PER_SECOND / (ms / 1000);
}

const until = (driver: WebDriver, script: string, ...args: unknown[]) =>
  waitFor(() => driver.executeScript<unknown>(script, ...args).catch(() => null), (v) => Boolean(v), 30_000);

async function press(driver: WebDriver, label: string) {
  await until(
    driver,
    `const b = [...document.querySelectorAll('button.modern-btn')].find((x) => x.textContent.trim() === arguments[0] && !x.disabled);
     if (!b) return false; b.click(); return true;`,
    label,
  );
  await sleep(300);
}

async function type(driver: WebDriver, text: string) {
  await until(driver, `return document.querySelector('[role="dialog"] input')`);
  await sleep(300);
  const field = await driver.findElement({ css: '[role="dialog"] input' });
  await field.sendKeys(text, Key.ENTER);
  await sleep(600);
}

const sim = await startRealmSim({ httpPort: 8043, realmPort: 43302, quiet: true });
const session = await startDesktopSession();
const tray = await startTrayWatcher(session);
const app = await driveApp(session);
const { driver } = app;
const cpu: Record<'panels' | 'bare', number[]> = { panels: [], bare: [] };
const hiddenRequests: number[] = [];
let deedsRatio = NaN;
let deedsTimes = { window: NaN, plain: NaN };
let refreshP95 = NaN;
/** The same page's frames in the two seconds before the refresh: what the machine gives it at all. */
let quietP95 = NaN;
try {
  const pid = await appPid(session);
  const item = await tray.firstItem;
  await driver.get('talvane://app/index.html?style=modern');
  await press(driver, 'Log in');
  await type(driver, 'bench');
  await type(driver, 'secret');
  await press(driver, 'No');
  await press(driver, 'Other');
  await type(driver, 'Benchmark');
  await until(driver, `return document.querySelector('button[title="Realm time and season"]')`);
  const player = () => sim.world.present.get('benchmark')!;
  const web = await waitFor(() => webProcess(pid), (p) => p !== null, 15_000);
  await sleep(3000);

  const setPanels = async (on: boolean) => {
    sim.features.setGoal({ target: on ? 1000 : 0 });
    player().deliver('line', on ? realmClockLines(Date.now())[0] : 'Realm time unavailable.');
    const open = await driver.executeScript<boolean>(`return !!document.querySelector('[data-testid="weather-map"]')`);
    if (on && !open) await driver.executeScript(`document.querySelector('button[aria-label="The realm\\'s weather and heroes"]').click()`);
    if (!on && open) await driver.executeScript(`[...document.querySelectorAll('[data-testid="weather-map"] button')].find((b) => b.textContent.trim() === 'Close').click()`);
    await until(
      driver,
      `return !!document.querySelector('button[title="Realm time and season"]') === arguments[0] &&
              !!document.querySelector('button[title="Weekly realm goal"]') === arguments[0] &&
              !!document.querySelector('[data-testid="weather-map"] path[data-land]') === arguments[0]`,
      on,
    );
  };

  for (let round = 0; round < rounds; round++) {
    for (const phase of round % 2 ? (['bare', 'panels'] as const) : (['panels', 'bare'] as const)) {
      if ((await windowState(session)) !== 'viewable') {
        await pressMenu(session, item, 'Show Talvane');
        await waitFor(() => windowState(session), (s) => s === 'viewable');
        await sleep(1000);
      }
      await setPanels(phase === 'panels');
      await sleep(1000);
      await closeWindow(session);
      await waitFor(() => windowState(session), (s) => s === 'unmapped');
      await sleep(1000);
      const before = sim.features.skyRequests;
      cpu[phase].push(await cpuOver(web!, seconds * 1000));
      if (phase === 'panels') hiddenRequests.push(sim.features.skyRequests - before);
    }
  }
  await pressMenu(session, item, 'Show Talvane');
  await waitFor(() => windowState(session), (s) => s === 'viewable');
  await sleep(1000);

  // The weather map's refresh: frames from the request until a second after its answer.
  await setPanels(true);
  await driver.executeScript(`
    window.__frames = []; window.__sky = [];
    const real = window.fetch;
    window.fetch = (...a) => { const t = performance.now(); const p = real(...a); p.finally(() => window.__sky.push([t, performance.now()])); return p; };
    let last = performance.now();
    const tick = (now) => { window.__frames.push([now, now - last]); last = now; requestAnimationFrame(tick); };
    requestAnimationFrame(tick);`);
  await waitFor(() => driver.executeScript<number>('return window.__sky.length'), (n) => n >= 1, 40_000);
  await sleep(1500);
  const { around, before } = await driver.executeScript<{ around: number[]; before: number[] }>(`
    const [start, end] = window.__sky[0];
    return {
      around: window.__frames.filter(([t]) => t >= start && t <= end + 1000).map(([, d]) => d),
      before: window.__frames.filter(([t]) => t >= start - 2000 && t < start).map(([, d]) => d),
    };`);
  const p95Of = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * 0.95))];
  refreshP95 = p95Of(around);
  quietP95 = before.length > 0 ? p95Of(before) : NaN;
  await setPanels(false);

  // The ledger of 300 deeds against the same cards as plain elements, alternating.
  sim.features.extraDeeds = 300 - 4;
  const windowTimes: number[] = [];
  const wholeTimes: number[] = [];
  const openTimes: number[] = [];
  const plainTimes: number[] = [];
  for (let i = 0; i < 5; i++) {
    // From the click the opening includes the request and the realm's answer of 300 lines, which
    // no plain page pays. The window is timed from the moment the answer left the realm (the
    // page's clock and the realm's read the same wall clock) until its cards are laid out: what
    // the client does with the answer, against what a plain page does with the same cards.
    const [opened, total, laidOutAt] = await driver.executeAsyncScript<[number, number, number]>(`
        const done = arguments[arguments.length - 1];
        const t0 = performance.now();
        let opened = NaN;
        // Seen as React writes them, not at the next frame: a frame's wait is no cost of either side.
        const observer = new MutationObserver(() => {
          if (Number.isNaN(opened) && document.querySelector('[data-testid="deeds-window"]')) opened = performance.now() - t0;
          if (document.querySelectorAll('[data-testid="deeds-window"] .deed-card').length !== 300) return;
          observer.disconnect();
          void document.body.offsetHeight;
          requestAnimationFrame(() => done([opened, performance.now() - t0, performance.timeOrigin + performance.now()]));
        });
        observer.observe(document.body, { childList: true, subtree: true });
        document.querySelector('button[aria-label="Deeds and titles"]').click();`);
    openTimes.push(opened);
    wholeTimes.push(total);
    windowTimes.push(laidOutAt - sim.features.deedsAnsweredAt);
    await driver.executeScript(`[...document.querySelectorAll('[data-testid="deeds-window"] button')].find((b) => b.textContent.trim() === 'Close').click()`);
    await until(driver, `return !document.querySelector('[data-testid="deeds-window"]')`);
    plainTimes.push(
      await driver.executeAsyncScript<number>(`
        const done = arguments[arguments.length - 1];
        const t0 = performance.now();
        const box = document.createElement('ul');
        box.style.cssText = 'position:fixed;inset:40px;overflow:auto;display:grid;grid-template-columns:1fr 1fr;gap:10px;background:#242736;z-index:99;margin:0;padding:12px';
        for (let i = 0; i < 300; i++) {
          const li = document.createElement('li');
          li.style.cssText = 'list-style:none;padding:10px 12px;border-radius:12px;border:1px solid #444';
          li.innerHTML = '<div style="display:flex;justify-content:space-between"><span>Deed of the ' + i + 'th road</span><span>★★★★</span></div>' +
            '<div style="height:6px;background:#333"><div style="height:100%;width:40%;background:linear-gradient(90deg,#8c7033,#d9b04d)"></div></div>' +
            '<div style="display:flex;justify-content:space-between"><span>' + i + ' / 500 for tier 2</span><button>Use as title</button></div>';
          box.appendChild(li);
        }
        document.body.appendChild(box);
        void box.offsetHeight;
        requestAnimationFrame(() => { const t = performance.now() - t0; box.remove(); done(t); });`),
    );
    await sleep(300);
  }
  const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  deedsTimes = { window: median(windowTimes), plain: median(plainTimes) };
  console.log(`ledger window open and waiting after ${median(openTimes).toFixed(1)} ms, whole opening with the realm's answer ${median(wholeTimes).toFixed(1)} ms (medians)`);
  deedsRatio = deedsTimes.window / deedsTimes.plain;
} finally {
  await app.quit();
  await tray.stop();
  await session.close();
  await sim.close();
}

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const pct = (x: number) => `${(x * 100).toFixed(2)}%`;
const panels = median(cpu.panels);
const bare = median(cpu.bare);
const cpuRatio = bare > 0 ? panels / bare : panels > 0 ? Infinity : 1;
console.log(`hidden ${seconds} s, median of ${rounds} round(s): with the panels ${pct(panels)} of a core, without ${pct(bare)}`);
console.log(`  panels/bare CPU ${cpuRatio.toFixed(2)} (bar 1.05); realm-sky requests while hidden: ${hiddenRequests.join(', ')} (bar 0)`);
console.log(`ledger of 300 deeds from the realm's answer ${deedsTimes.window.toFixed(1)} ms, plain-DOM cards ${deedsTimes.plain.toFixed(1)} ms: ratio ${deedsRatio.toFixed(2)} (bar 3)`);
console.log(`weather refresh frame p95 ${refreshP95.toFixed(1)} ms (bar 16.7); the two seconds before it ${quietP95.toFixed(1)} ms (refresh/before ${(refreshP95 / quietP95).toFixed(2)})`);
if (cpuRatio > 1.05 || hiddenRequests.some((n) => n > 0) || !(deedsRatio <= 3) || !(refreshP95 <= 16.7)) process.exitCode = 1;
