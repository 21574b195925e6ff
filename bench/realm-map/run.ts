// The realm map under load, side by side in one page: a pointer sweeping the large map with 1,000
// signposts and a full trail (both modes), and opening the full map against a plain page that
// inserts the same drawing as SVG text. Chromium.
// Usage: tsx bench/realm-map/run.ts   (ROUNDS=n for more rounds)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, type Page } from 'playwright-core';
import { startRealmSim } from '../../realm-sim/src/index.ts';
import { S, buttons, line, packet } from '../../realm-sim/src/protocol.ts';

const ROUNDS = Number(process.env.ROUNDS ?? 3);
const SIGNS = 1000;

function scenario() {
  const signs: string[] = [];
  for (let i = 0; i < SIGNS; i++) {
    // Spread over the whole realm, denser near the middle where players stand.
    const d = 200 + ((i * 7919) % 60_000);
    const a = i * 2.399963;
    signs.push(line(`TALVANE_SIGN:${i + 1}:${Math.round(Math.cos(a) * d)}:${Math.round(Math.sin(a) * d)}:Bencher${i % 37}:Sign number ${i}`));
  }
  return {
    script: [
      { send: buttons(['Look', 'Move To', '', '', '', '', '', 'Quit'], true) },
      { send: packet(S.LOCATION, 1800, -1200, '') },
      { send: signs.join('') },
      { wait: 600_000 },
    ],
  };
}

const trail = JSON.stringify(Array.from({ length: 40 }, (_, i) => [1800 - i * 40, -1200 + i * 25]));

const inPage = (fn: (...args: never[]) => unknown, ...args: unknown[]) =>
  `(() => { var __name = (f) => f; return (${fn.toString()})(${args.map((a) => JSON.stringify(a)).join(', ')}); })()`;

/** Sweeps the pointer across the map, one move a frame, and returns the frame times. */
function sweep(selector: string, moves: number): Promise<number[]> {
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
      svg.dispatchEvent(new PointerEvent('pointermove', { bubbles: true, clientX: x, clientY: y }));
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

const p95 = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * 0.95))];
const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function round(page: Page, origin: string) {
  await page.addInitScript((t) => sessionStorage.setItem('talvane.trail', t), trail);
  await page.goto(`${origin}/?style=modern`);
  await page.waitForSelector('.modern-map svg.map-svg');
  await page.waitForFunction(() => document.querySelectorAll('.modern-map .map-sign').length > 0);
  // The dialog layer loads after the first frame: wait until it answers the event.
  const open = (await page.evaluate(inPage(openFull))) as { ms: number; svg: string };
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.querySelector('.full-map'));
  const again = (await page.evaluate(inPage(openFull))) as { ms: number; svg: string };
  const plain = (await page.evaluate(inPage(plainSvg, again.svg))) as number;
  const whole = (await page.evaluate(inPage(sweep, '.full-map svg.map-svg', 240))) as number[];
  await page.click('.full-map .map-pill >> text=Near me');
  const near = (await page.evaluate(inPage(sweep, '.full-map svg.map-svg', 240))) as number[];
  // The same sweep with the backdrop left sharp: how much of a frame the blur around the window
  // costs where the compositor draws in software.
  const sharp = await page.addStyleTag({ content: '.map-blur-strip { backdrop-filter: none !important; -webkit-backdrop-filter: none !important; }' });
  const nearSharp = (await page.evaluate(inPage(sweep, '.full-map svg.map-svg', 240))) as number[];
  await sharp.evaluate((el) => (el as Element).remove());
  return { openMs: again.ms, firstOpenMs: open.ms, plainMs: plain, wholeP95: p95(whole), nearP95: p95(near), nearSharpP95: p95(nearSharp) };
}

async function main() {
  const sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const profile = mkdtempSync(join(tmpdir(), 'talvane-map-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    viewport: { width: 1320, height: 1000 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run'],
  });
  const rows: Awaited<ReturnType<typeof round>>[] = [];
  try {
    for (let i = 0; i < ROUNDS; i++) {
      sim.setScenario(scenario());
      const page = await context.newPage();
      rows.push(await round(page, sim.httpOrigin));
      await page.close();
    }
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
    await sim.close();
  }
  const m = (k: keyof (typeof rows)[0]) => median(rows.map((r) => r[k]));
  console.log(`Chromium: median of ${rows.length} rounds, ${SIGNS} signposts, a full trail`);
  console.log(`  pointer sweep frame p95: whole realm ${m('wholeP95').toFixed(1)} ms, near me ${m('nearP95').toFixed(1)} ms (bar 16.7)`);
  console.log(`  near me with the backdrop left sharp: frame p95 ${m('nearSharpP95').toFixed(1)} ms (blurred/sharp ${(m('nearP95') / m('nearSharpP95')).toFixed(2)})`);
  console.log(`  opening the full map ${m('openMs').toFixed(1)} ms (first, with the layer warm: ${m('firstOpenMs').toFixed(1)} ms), plain SVG page ${m('plainMs').toFixed(1)} ms`);
  console.log(`  open ratio full map/plain ${(m('openMs') / m('plainMs')).toFixed(2)} (bar 2)`);
}

await main();
