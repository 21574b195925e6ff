// The play screen while a 64 MB update downloads from the demo realm at full speed, in the real
// app: frame times (bar: p95 <= 16.7 ms) and how long a key press waits for the next frame
// (bar: within one frame), beside the same measures with no download, in the same run.
import { copyFileSync, mkdtempSync, rmSync } from 'node:fs';
import { randomBytes } from 'node:crypto';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startRealmSim } from '../../realm-sim/src/index.ts';
import { startDesktopSession } from '../../tests/e2e/support/desktop.ts';
import { appBinary, driveApp, waitFor } from '../../tests/e2e/support/app.ts';

const ROUNDS = Number(process.env.ROUNDS ?? 3);
const MEASURE_MS = 4000;

interface Measure {
  frames: number[];
  keyToFrame: number[];
  percent: number | null;
}

// Runs in the page: frames for MEASURE_MS, a key every 250 ms timed to the frame that follows it,
// and, when asked, the update's download started at the same moment.
const probe = `
  const [measureMs, download, done] = arguments;
  const result = { frames: [], keyToFrame: [], percent: null };
  let pendingKey = 0;
  window.addEventListener('keydown', (e) => { pendingKey = performance.now(); }, true);
  if (download) window.talvaneDesktop.installUpdate((p) => { result.percent = p; }).catch(() => {});
  const start = performance.now();
  let last = start;
  const keys = setInterval(() => document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'x', bubbles: true })), 250);
  const tick = (now) => {
    result.frames.push(now - last);
    if (pendingKey) { result.keyToFrame.push(now - pendingKey); pendingKey = 0; }
    last = now;
    if (now - start < measureMs) requestAnimationFrame(tick);
    else { clearInterval(keys); done(result); }
  };
  requestAnimationFrame(tick);
`;

const p95 = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * 0.95))] ?? 0;
const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)] ?? 0;

const work = mkdtempSync(join(tmpdir(), 'talvane-bench-download-'));
const installed = join(work, 'talvane');
const sim = await startRealmSim({ httpPort: 8043, realmPort: 43302, quiet: true });
const session = await startDesktopSession();
// 64 MB that do not compress: the package arrives at its full size.
const payload = randomBytes(64 * 1024 * 1024);
const results: Record<'idle' | 'download', Measure[]> = { idle: [], download: [] };
try {
  for (let round = 0; round < ROUNDS; round += 1) {
    for (const which of round % 2 ? (['download', 'idle'] as const) : (['idle', 'download'] as const)) {
      copyFileSync(appBinary, installed);
      sim.site.update.setKnob('newer', '99.0.0', payload);
      const app = await driveApp(session, ['--automation'], installed);
      try {
        const { driver } = app;
        await driver.manage().window().setRect({ width: 1320, height: 860 });
        await waitFor(
          () => driver.executeScript<boolean>('return !!window.talvaneDesktop?.canInstallUpdate?.()').catch(() => false),
          (ok) => ok,
          30_000,
        );
        await driver.manage().setTimeouts({ script: MEASURE_MS + 30_000 });
        const m = await driver.executeAsyncScript<Measure>(probe, MEASURE_MS, which === 'download');
        results[which].push(m);
      } finally {
        await app.quit();
      }
    }
  }
} finally {
  await session.close();
  await sim.close();
  rmSync(work, { recursive: true, force: true });
}

for (const which of ['idle', 'download'] as const) {
  const rounds = results[which];
  console.log(
    `  ${which.padEnd(8)} frame p95 ${median(rounds.map((r) => p95(r.frames))).toFixed(1)} ms, ` +
      `key→frame p95 ${median(rounds.map((r) => p95(r.keyToFrame))).toFixed(1)} ms` +
      (which === 'download' ? `, progress reached ${rounds.map((r) => r.percent ?? 'null').join('/')} % in the window` : ''),
  );
}
const frameP95 = median(results.download.map((r) => p95(r.frames)));
const idleP95 = median(results.idle.map((r) => p95(r.frames)));
console.log(`  frame p95 while downloading / with no download: ${(frameP95 / idleP95).toFixed(2)}x`);
const keyP95 = median(results.download.map((r) => p95(r.keyToFrame)));
console.log(`download: frame p95 ${frameP95.toFixed(1)} ms (bar 16.7), key→frame p95 ${keyP95.toFixed(1)} ms (bar: one frame, 16.7)`);
if (frameP95 > 16.7 || keyP95 > 16.7) process.exitCode = 1;
