// The web process's CPU while the window sits hidden behind the tray, against the same with the
// window shown and idle, side by side in one run, while the demo realm sends one story line a
// second. With background throttling off the hidden page runs its timers at full speed, so this
// checks that it still costs no more than a shown one: hidden at most 1.0x shown, and under 1%
// of a core. Rounds alternate the order so drift in the machine falls on both.
// Usage: tsx bench/background/run.ts [seconds per phase] [rounds]
import { startRealmSim } from '../../realm-sim/src/index.ts';
import { buttons, line } from '../../realm-sim/src/protocol.ts';
import { startDesktopSession } from '../../tests/e2e/support/desktop.ts';
import { closeWindow, launchApp, waitFor, windowState } from '../../tests/e2e/support/app.ts';
import { appPid, pressMenu, startTrayWatcher } from '../../tests/e2e/host/host-support.ts';
import { TICKS_PER_SECOND, procStat as stat, webProcess } from '../support/proc.ts';

const seconds = Number(process.argv[2] ?? 30);
const rounds = Number(process.argv[3] ?? 2);

async function cpuOver(pid: number, ms: number): Promise<number> {
  const before = stat(pid)!.ticks;
  await new Promise((r) => setTimeout(r, ms));
  const after = stat(pid)!.ticks;
  return (after - before) / TICKS_PER_SECOND / (ms / 1000); // share of one core
}

const story = Array.from({ length: (seconds * 2 * rounds + 120) }, (_, i) => [
  { send: line(`The wind turns over the moor (${i}).`) },
  { wait: 1000 },
]).flat();

const sim = await startRealmSim({ httpPort: 8043, realmPort: 43302, quiet: true });
sim.setScenario({ script: [{ send: buttons(['Look', '', '', '', '', '', '', 'Quit'], true) }, ...story] });
const session = await startDesktopSession();
const tray = await startTrayWatcher(session);
const app = launchApp(session);
const samples: Record<'shown' | 'hidden', number[]> = { shown: [], hidden: [] };
try {
  const pid = await appPid(session);
  const item = await tray.firstItem;
  const web = await waitFor(() => webProcess(pid), (p) => p !== null, 15_000);
  await sim.nextConnection();
  // Let start-up work settle before measuring.
  await new Promise((r) => setTimeout(r, 5000));
  for (let round = 0; round < rounds; round++) {
    for (const phase of round % 2 ? (['hidden', 'shown'] as const) : (['shown', 'hidden'] as const)) {
      if (phase === 'hidden') {
        await closeWindow(session);
        await waitFor(() => windowState(session), (s) => s === 'unmapped');
      } else if ((await windowState(session)) !== 'viewable') {
        await pressMenu(session, item, 'Show Talvane');
        await waitFor(() => windowState(session), (s) => s === 'viewable');
      }
      await new Promise((r) => setTimeout(r, 1000));
      samples[phase].push(await cpuOver(web!, seconds * 1000));
    }
  }
} finally {
  await app.stop();
  await tray.stop();
  await session.close();
  await sim.close();
}

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const shown = median(samples.shown);
const hidden = median(samples.hidden);
const pct = (x: number) => `${(x * 100).toFixed(2)}%`;
console.log(`web process CPU over ${seconds} s, one story line a second, median of ${rounds} rounds`);
console.log(`  shown and idle ${pct(shown)} of a core; hidden behind the tray ${pct(hidden)}`);
console.log(`  rounds: shown ${samples.shown.map(pct).join(', ')}; hidden ${samples.hidden.map(pct).join(', ')}`);
const ratio = shown > 0 ? hidden / shown : hidden > 0 ? Infinity : 1;
console.log(`  hidden/shown ${ratio.toFixed(2)} (bar 1.0); hidden ${pct(hidden)} (bar 1%)`);
if (ratio > 1.0 || hidden >= 0.01) process.exitCode = 1;
