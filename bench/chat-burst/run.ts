// Chat at full speed, side by side in one run: the full client's modern chat (store, dispatcher,
// Markdown lines, players, mentions) against a plain page that draws the same lines as text, one
// batch per frame, with the same 1,000-line cap. Both start with a full chat. Three phases:
// 1,000 lines at full speed while the player types; single lines arriving while the reader has
// scrolled up (all 1,000 lines drawn); the heap after 2,000 and after 20,000 lines. Measured in
// Chromium and, when the app is built, in the real app (WebKitGTK). Rounds alternate the pages.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type Page } from 'playwright-core';
import { startRealmSim, type RealmSim, type ScriptStep } from '../../realm-sim/src/index.ts';
import { C, S, buttons, packet } from '../../realm-sim/src/protocol.ts';
import { BOTS, chatBurst } from '../../realm-sim/src/realm/social.ts';
import { baselineChat } from './baseline.ts';
import { installChatProbe, type ChatProbe } from './probe.ts';

const root = fileURLToPath(new URL('../..', import.meta.url));
const ROUNDS = Number(process.env.ROUNDS ?? 3);
const CAP = 1000;
const OWN = 'Thalion';
const MORE = 18_000;
const ARRIVALS = 60;
// Keys come every KEY_GAP ms, idle and through the burst alike: fast enough that a burst which
// drains in a tenth of a second still meets several of them.
const KEY_GAP = 15;
const IDLE_KEYS = 'the road goes ever on and on down ';
const BURST_KEYS = 'from the door where it began, now far ahead the road has gone, and I must follow if I can ';

const chat = (lines: readonly string[]) => lines.map((text) => packet(S.CHAT, text)).join('');
const marker = (name: string) => `(1) - Gimrek: ${name}`;

function scenario(): { script: ScriptStep[] } {
  const ready = (field: string): ScriptStep => ({ expect: { code: C.RESPONSE, field }, timeoutMs: 180_000 });
  const more: ScriptStep[] = [];
  for (let i = 0; i < MORE / 1000; i++) {
    more.push({ send: chat(chatBurst(1000, 100 + i)) }, { wait: 150 });
  }
  const arrivals: ScriptStep[] = [];
  for (const text of chatBurst(ARRIVALS - 1, 9)) arrivals.push({ send: chat([text]) }, { wait: 50 });
  return {
    script: [
      {
        send:
          buttons(['Look', 'Fight', '', '', '', '', '', 'Quit'], true) +
          packet(S.NAME, OWN) +
          BOTS.map((b) => packet(S.ADD_PLAYER, b.name, b.description)).join('') +
          packet(S.ACTIVATE_CHAT) +
          chat(chatBurst(CAP - 1, 1)) +
          chat([marker('full')]),
      },
      ready('bench-burst'),
      { send: chat(chatBurst(999, 2)) + chat([marker('burst-end')]) },
      ready('bench-more'),
      ...more,
      { send: chat([marker('more-end')]) },
      ready('bench-arrivals'),
      ...arrivals,
      { send: chat([marker('arrivals-end')]) },
      { wait: 1000 },
      { close: true },
    ],
  };
}

type Which = 'client' | 'baseline';
const PAGES: Record<Which, { line: string; field: string; list: string }> = {
  client: { line: '.chat-list .chat-line', field: '.modern-chat-field', list: '.chat-list' },
  baseline: { line: '#chat > div', field: '#field', list: '#chat' },
};

interface Sample {
  drainMs: number;
  burstP95: number;
  idleKeys: number[];
  burstKeys: number[];
  arrivalP95: number;
  heap2k: number;
  heap20k: number;
}

/** What a bench needs of a page, the same over Playwright and WebDriver. */
interface Driven {
  run<T>(source: string): Promise<T>;
  type(text: string, delayMs: number): Promise<void>;
  /** Used JS heap after a collection, in bytes; NaN where the engine offers no reading. */
  heap(): Promise<number>;
}

// Functions handed to the page as source; the TypeScript runner may name them with a helper
// that the page does not have.
const inPage = (fn: (...args: never[]) => void, ...args: unknown[]) =>
  `(() => { var __name = (f) => f; (${fn.toString()})(${args.map((a) => JSON.stringify(a)).join(', ')}); })()`;

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));
const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const p95 = (xs: number[]) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(s.length * 0.95))] ?? 0;
};
const mean = (xs: number[]) => (xs.length ? xs.reduce((a, b) => a + b, 0) / xs.length : NaN);

async function until(page: Driven, check: string, what: string, ms = 180_000): Promise<void> {
  const end = Date.now() + ms;
  while (!(await page.run<boolean>(`return !!(${check})`).catch(() => false))) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

const lastLineHas = (which: Which, text: string) =>
  `[...document.querySelectorAll(${JSON.stringify(PAGES[which].line)})].at(-1)?.textContent.includes(${JSON.stringify(text)})`;
const say = (which: Which, text: string) =>
  which === 'client'
    ? `window.talvaneDesktop.socket.write(${JSON.stringify(`1\u0000${text}\u0000`)})`
    : `window.__say(${JSON.stringify(text)})`;
const probe = () => `return window.__chat`;

/** One round on a page whose chat is filling or full: the three phases in order. */
async function phases(page: Driven, which: Which): Promise<Sample> {
  const { line, field, list } = PAGES[which];
  await until(page, lastLineHas(which, 'full'), 'the full chat');
  await page.run(inPage(installChatProbe, field));
  await page.run(`document.querySelector(${JSON.stringify(field)}).focus()`);
  await sleep(500);

  // Typing into an idle full chat, then on through the burst.
  await page.type(IDLE_KEYS, KEY_GAP);
  const idle = (await page.run<ChatProbe>(probe())).keys.map(([, ms]) => ms);
  await page.run(`window.__arm(${JSON.stringify(line)}, 'burst-end'); ${say(which, 'bench-burst')}`);
  await page.type(BURST_KEYS, KEY_GAP);
  await until(page, `window.__chat.done`, 'the burst to drain');
  const burst = await page.run<ChatProbe>(probe());
  const during = burst.keys.filter(([down]) => down >= burst.first && down <= burst.done).map(([, ms]) => ms);

  // The heap with 2,000 lines through the chat, and after 18,000 more.
  await sleep(500);
  const heap2k = await page.heap();
  await page.run(say(which, 'bench-more'));
  await until(page, lastLineHas(which, 'more-end'), 'the 20,000th line');
  await sleep(500);
  const heap20k = await page.heap();

  // Scrolled up, every kept line is drawn; single lines arrive.
  await page.run(`const l = document.querySelector(${JSON.stringify(list)}); l.scrollTop = 0; l.dispatchEvent(new Event('scroll'));`);
  await until(page, `document.querySelectorAll(${JSON.stringify(line)}).length >= ${CAP}`, 'every line drawn');
  await sleep(300);
  await page.run(`window.__arm(${JSON.stringify(line)}, 'arrivals-end'); ${say(which, 'bench-arrivals')}`);
  await until(page, `window.__chat.done`, 'the arrivals');
  const arrivals = await page.run<ChatProbe>(probe());

  return {
    drainMs: burst.done - burst.first,
    burstP95: p95(burst.frames),
    idleKeys: idle,
    burstKeys: during,
    arrivalP95: p95(arrivals.frames),
    heap2k,
    heap20k,
  };
}

function report(where: string, samples: Record<Which, Sample[]>): void {
  const m = (k: Which, f: Exclude<keyof Sample, 'idleKeys' | 'burstKeys'>) => median(samples[k].map((s) => s[f]));
  // Key times are pooled over the rounds: a short burst meets only a few keys in each.
  const keys = (k: Which, f: 'idleKeys' | 'burstKeys') => samples[k].flatMap((s) => s[f]);
  const mb = (bytes: number) => (Number.isNaN(bytes) ? 'n/a' : `${(bytes / 1048576).toFixed(1)} MB`);
  console.log(`${where}: median of ${samples.client.length} rounds`);
  for (const k of ['client', 'baseline'] as const) {
    console.log(
      `  ${k.padEnd(8)} drain ${m(k, 'drainMs').toFixed(0)} ms, burst frame p95 ${m(k, 'burstP95').toFixed(1)} ms, ` +
        `key→glyph mean idle ${mean(keys(k, 'idleKeys')).toFixed(1)} ms / in burst ${mean(keys(k, 'burstKeys')).toFixed(1)} ms (${keys(k, 'burstKeys').length} keys, max ${Math.max(...keys(k, 'burstKeys')).toFixed(0)}), ` +
        `arrival frame p95 ${m(k, 'arrivalP95').toFixed(1)} ms, heap ${mb(m(k, 'heap2k'))} at 2,000 → ${mb(m(k, 'heap20k'))} at 20,000`,
    );
  }
  const ratio = (a: number, b: number) => (Number.isNaN(a) || Number.isNaN(b) ? 'n/a' : (a / b).toFixed(2));
  console.log(
    `  client: drain ratio client/baseline ${ratio(m('client', 'drainMs'), m('baseline', 'drainMs'))} (bar 1.5); ` +
      `burst frame p95 ${m('client', 'burstP95').toFixed(1)} ms (bar 16.7); ` +
      `key→glyph ratio burst/idle ${ratio(mean(keys('client', 'burstKeys')), mean(keys('client', 'idleKeys')))} (bar 1.5); ` +
      `arrival frame p95 ${m('client', 'arrivalP95').toFixed(1)} ms (bar 16.7); ` +
      `heap ratio 20,000/2,000 ${ratio(m('client', 'heap20k'), m('client', 'heap2k'))} (bar 1.2)`,
  );
  console.log(
    `  baseline for comparison: key→glyph ratio ${ratio(mean(keys('baseline', 'burstKeys')), mean(keys('baseline', 'idleKeys')))}, ` +
      `arrival frame p95 ratio client/baseline ${ratio(m('client', 'arrivalP95'), m('baseline', 'arrivalP95'))}, ` +
      `heap ratio ${ratio(m('baseline', 'heap20k'), m('baseline', 'heap2k'))}`,
  );
}

async function runChromium(): Promise<void> {
  const sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const profile = mkdtempSync(join(tmpdir(), 'talvane-chat-burst-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    viewport: { width: 1320, height: 860 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run'],
  });
  const samples: Record<Which, Sample[]> = { client: [], baseline: [] };
  const driven = (page: Page): Driven => ({
    run: (source) => page.evaluate(`(() => { ${source} })()`),
    type: (text, delay) => page.keyboard.type(text, { delay }),
    heap: async () => {
      const cdp = await page.context().newCDPSession(page);
      await cdp.send('HeapProfiler.collectGarbage');
      const { usedSize } = (await cdp.send('Runtime.getHeapUsage')) as { usedSize: number };
      await cdp.detach();
      return usedSize;
    },
  });
  try {
    for (let round = 0; round < ROUNDS; round++) {
      for (const which of round % 2 ? (['baseline', 'client'] as const) : (['client', 'baseline'] as const)) {
        const page = await context.newPage();
        sim.setScenario(scenario());
        if (which === 'client') {
          await page.goto(`${sim.httpOrigin}/?style=modern`);
        } else {
          await page.goto(`${sim.httpOrigin}/__bench__/`);
          await page.setContent('<!doctype html><meta charset="utf-8"><title>baseline</title><body></body>');
          await page.evaluate(inPage(baselineChat, sim.relayUrl('main'), CAP));
        }
        samples[which].push(await phases(driven(page), which));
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
  const { driveApp, appBinary } = await import('../../tests/e2e/support/app.ts');
  if (!existsSync(appBinary)) {
    console.log('Real app: not built (make build); skipped');
    return;
  }
  // The app is built to talk to the simulator at this fixed address.
  const sim = await startRealmSim({ httpPort: 8043, realmPort: 43302, quiet: true });
  const session = await startDesktopSession();
  const samples: Record<Which, Sample[]> = { client: [], baseline: [] };
  try {
    for (let round = 0; round < ROUNDS; round++) {
      for (const which of round % 2 ? (['baseline', 'client'] as const) : (['client', 'baseline'] as const)) {
        // The client connects as it starts: for the baseline round it meets the idle adventure,
        // and only the baseline's own connection gets the chat.
        sim.setScenario(which === 'client' ? scenario() : 'adventure');
        const app = await driveApp(session);
        try {
          const { driver } = app;
          await driver.manage().window().setRect({ width: 1320, height: 860 });
          const page: Driven = {
            run: (source) => driver.executeScript(source),
            type: async (text, delay) => {
              let actions = driver.actions();
              for (const ch of text) actions = actions.sendKeys(ch).pause(delay);
              await actions.perform();
            },
            // The web view offers the page no heap reading.
            heap: async () => NaN,
          };
          if (which === 'baseline') {
            await until(page, `document.querySelector('.modern-btn')`, 'the app to start');
            sim.setScenario(scenario());
            await page.run(inPage(baselineChat, sim.relayUrl('main'), CAP));
          }
          samples[which].push(await phases(page, which));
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
// CHAT_CHROMIUM=0 or CHAT_REAL_APP=0 leaves that half out.
if (process.env.CHAT_CHROMIUM !== '0') await runChromium();
if (process.env.CHAT_REAL_APP !== '0') await runRealApp();
