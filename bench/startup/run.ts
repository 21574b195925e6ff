// Cold start from exec to the client's first painted frame, and the memory (PSS summed over the
// app's processes) once painted, side by side with the floor: a minimal GTK + WebKitGTK window
// showing a static page. Runs alternate app and floor so drift in the machine hits both alike.
// Usage: tsx bench/startup/run.ts [runs]
// STARTUP_BASE=<another build's talvane> runs that build in the same rounds too, so a change can
// be told from the machine's mood: the floor's ratio swings by a fifth between quiet and busy hours.
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createInterface } from 'node:readline';
import { startDesktopSession, stopProcess } from '../../tests/e2e/support/desktop.ts';

const root = fileURLToPath(new URL('../..', import.meta.url));
const runs = Number(process.argv[2] ?? 7);
const app = join(root, 'build/host/talvane');
const floor = join(root, 'build/bench/startup-floor');
const base = process.env.STARTUP_BASE;

function buildFloor() {
  const flags = execFileSync('pkg-config', ['--cflags', '--libs', 'gtk+-3.0', 'webkit2gtk-4.1'], { encoding: 'utf8' })
    .trim()
    .split(/\s+/);
  execFileSync('mkdir', ['-p', join(root, 'build/bench')]);
  execFileSync('cc', ['-O2', '-o', floor, join(root, 'bench/startup/floor.c'), ...flags]);
}

function descendants(pid: number): number[] {
  const parents = new Map<number, number[]>();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      parents.set(ppid, [...(parents.get(ppid) ?? []), Number(entry)]);
    } catch {
      // the process ended while we looked
    }
  }
  const out = [pid];
  for (let i = 0; i < out.length; i++) out.push(...(parents.get(out[i]) ?? []));
  return out;
}

function pssKiB(pid: number): number {
  let total = 0;
  for (const p of descendants(pid)) {
    try {
      const rollup = readFileSync(`/proc/${p}/smaps_rollup`, 'utf8');
      total += Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
    } catch {
      // gone
    }
  }
  return total;
}

async function once(binary: string, env: NodeJS.ProcessEnv): Promise<{ ms: number; pssMiB: number }> {
  const home = mkdtempSync(join(tmpdir(), 'talvane-bench-'));
  const runEnv = { ...env, HOME: home, XDG_DATA_HOME: join(home, 'data'), XDG_CACHE_HOME: join(home, 'cache'), XDG_CONFIG_HOME: join(home, 'config'), TALVANE_STARTUP_TRACE: '1' };
  const start = process.hrtime.bigint();
  const child = spawn(binary, [], { env: runEnv, stdio: ['ignore', 'pipe', process.env.BENCH_VERBOSE ? 'inherit' : 'ignore'] });
  const painted = await new Promise<bigint>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`${binary} did not paint`)), 60_000);
    createInterface({ input: child.stdout! }).on('line', (line) => {
      const match = /^first-paint-monotonic-ns (\d+)/.exec(line);
      if (match) {
        clearTimeout(timer);
        resolve(BigInt(match[1]));
      }
    });
  });
  // Let the processes settle after the first frame before reading their memory.
  await new Promise((r) => setTimeout(r, 1500));
  const pss = pssKiB(child.pid!);
  const tree = descendants(child.pid!);
  await stopProcess(child, 'SIGKILL');
  for (const pid of tree) {
    try {
      process.kill(pid, 'SIGKILL');
    } catch {
      // already gone
    }
  }
  await new Promise((r) => setTimeout(r, 200));
  rmSync(home, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
  return { ms: Number(painted - start) / 1e6, pssMiB: pss / 1024 };
}

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function main() {
  buildFloor();
  const session = await startDesktopSession();
  try {
    for (const dmabuf of ['default', 'WEBKIT_DISABLE_DMABUF_RENDERER=1']) {
      const env = { ...session.env };
      delete env.WEBKIT_DISABLE_DMABUF_RENDERER;
      if (dmabuf !== 'default') env.WEBKIT_DISABLE_DMABUF_RENDERER = '1';
      type Run = { ms: number; pssMiB: number };
      const results = { app: [] as Run[], floor: [] as Run[], base: [] as Run[] };
      await once(floor, env); // warm the file cache for all; cold means a new process, not a cold disk
      await once(app, env);
      if (base) await once(base, env);
      for (let i = 0; i < runs; i++) {
        results.floor.push(await once(floor, env));
        results.app.push(await once(app, env));
        if (base) results.base.push(await once(base, env));
      }
      const floorMs = median(results.floor.map((r) => r.ms));
      const floorPss = median(results.floor.map((r) => r.pssMiB));
      console.log(`startup (${dmabuf}, ${runs} runs each, medians)`);
      const report = (name: string, runs: Run[]) => {
        const ms = median(runs.map((r) => r.ms));
        const pss = median(runs.map((r) => r.pssMiB));
        console.log(`  first paint: ${name} ${ms.toFixed(0)} ms, floor ${floorMs.toFixed(0)} ms, ratio ${(ms / floorMs).toFixed(2)}x (bar 1.30x)`);
        console.log(`  PSS: ${name} ${pss.toFixed(0)} MiB, floor ${floorPss.toFixed(0)} MiB, difference ${(pss - floorPss).toFixed(0)} MiB (bar +60 MiB)`);
        return ms;
      };
      const appMs = report('app', results.app);
      if (base) console.log(`  against ${base}: ${(appMs / report('base', results.base)).toFixed(2)}x its first paint`);
    }
  } finally {
    await session.close();
  }
}

await main();
