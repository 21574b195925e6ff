// Where the real app spends a card burst: JavaScriptCore's sampling profile of the web view while
// the 10 MB card story drains, with the story's commits and the frames drawn meanwhile. Cards on,
// or CARDS=0 for the same burst flattened. Not a bench (the profiler slows the page): a finder.
// Usage: tsx bench/story-cards/profile.ts   (CARDS=0, TOP=n). Takes the development ports.
import { startRealmSim } from '../../realm-sim/src/index.ts';
import { buttons } from '../../realm-sim/src/protocol.ts';
import { startDesktopSession } from '../../tests/e2e/support/desktop.ts';
import { launchApp } from '../../tests/e2e/support/app.ts';
import { readdirSync, readFileSync } from 'node:fs';
import { TICKS_PER_SECOND, webProcess } from '../support/proc.ts';
import { inspectPage } from '../support/webkit-inspector.ts';

/** Each thread's processor ticks, by the thread's name (threads of one name summed). */
function threadTicks(pid: number): Map<string, number> {
  const out = new Map<string, number>();
  for (const tid of readdirSync(`/proc/${pid}/task`)) {
    try {
      const text = readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
      const comm = text.slice(text.indexOf('(') + 1, text.lastIndexOf(')'));
      const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
      out.set(comm, (out.get(comm) ?? 0) + Number(fields[11]) + Number(fields[12]));
    } catch {
      // the thread ended meanwhile
    }
  }
  return out;
}
import { cardStory } from './card-story.ts';

const CARDS = process.env.CARDS !== '0';
const TOP = Number(process.env.TOP ?? 30);
const PORT = 9333;
const story = cardStory(7, 10 * 1024 * 1024);
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

const sim = await startRealmSim({ httpPort: 8043, realmPort: 43302, quiet: true });
sim.setScenario({ script: [{ send: buttons(['Look', 'Fight', '', '', '', '', '', 'Quit'], true) }, { wait: 600_000 }] });
const session = await startDesktopSession();
let connected = sim.nextConnection();
const app = launchApp(session, [], { WEBKIT_INSPECTOR_HTTP_SERVER: `127.0.0.1:${PORT}` });
try {
  let page = await inspectPage(PORT);
  const ready = async () => {
    for (let i = 0; i < 300 && !(await page.evaluate<boolean>(`!!document.querySelector('.modern-btn:not([disabled])')`)); i++) await sleep(100);
  };
  await ready();
  if (!CARDS) {
    connected = sim.nextConnection();
    await page.evaluate(`localStorage.setItem('talvane.desktop.settings', JSON.stringify({ storyCards: false })); setTimeout(() => location.reload(), 0)`);
    await sleep(1000);
    page.close();
    page = await inspectPage(PORT);
    await ready();
  }
  const game = await connected;
  await page.evaluate(`(() => {
    const pane = document.querySelector('[aria-label="Story"]');
    window.__counts = { commits: 0, frames: 0 };
    new MutationObserver(() => window.__counts.commits++).observe(pane, { childList: true, subtree: true, characterData: true, attributes: true });
    const frame = () => { window.__counts.frames++; requestAnimationFrame(frame); };
    requestAnimationFrame(frame);
  })()`);
  const web = webProcess(app.child.pid!);
  const before = web ? threadTicks(web) : new Map<string, number>();
  await page.startProfile();
  const t0 = Date.now();
  game.write(story.data);
  while (!(await page.evaluate<boolean>(`(document.querySelector('[aria-label="Story"]')?.textContent ?? '').includes(${JSON.stringify(story.lastLine)})`))) {
    if (Date.now() - t0 > 120_000) throw new Error('the burst did not drain in 2 minutes');
    await sleep(250);
  }
  const drain = Date.now() - t0;
  const counts = await page.evaluate<{ commits: number; frames: number }>('window.__counts');
  const after = web ? threadTicks(web) : new Map<string, number>();
  const busy = [...after].map(([name, t]) => [name, (t - (before.get(name) ?? 0)) / TICKS_PER_SECOND] as const).filter(([, s]) => s > 0.05);
  const profile = await page.stopProfile(TOP);
  console.log(`cards ${CARDS ? 'on' : 'off'}: drained in ${drain} ms (profiled), ${counts.commits} story changes seen, ${counts.frames} frames`);
  console.log(`web process threads' processor time meanwhile: ${busy.sort((a, b) => b[1] - a[1]).map(([n, s]) => `${n} ${s.toFixed(1)} s`).join(', ')}`);
  console.log(`${profile.samples} samples while script ran; by the function on top:`);
  for (const [k, n] of profile.self) console.log(`${String(n).padStart(7)}  ${k}`);
  console.log('by every function on the stack:');
  for (const [k, n] of profile.inclusive) console.log(`${String(n).padStart(7)}  ${k}`);
  page.close();
} finally {
  await app.stop();
  await session.close();
  await sim.close();
}
process.exit(0);
