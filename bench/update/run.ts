// Verifying a 64 MB update package (then, in download.ts, the play screen during a download): the updater's checker against `minisign -Vm` on the same
// file, in alternating rounds of one run, reported as medians and their ratio (bar: 1.2x).
import { execFileSync, spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('../..', import.meta.url));
const ours = process.env.TALVANE_UPDATE_VERIFY ?? `${root}build/host/tests/update-verify`;
const rounds = Number(process.env.ROUNDS ?? 9);
const work = mkdtempSync(join(tmpdir(), 'talvane-bench-update-'));

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function time(command: string, args: string[]): number {
  const start = process.hrtime.bigint();
  const run = spawnSync(command, args, { stdio: 'ignore' });
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  if (run.status !== 0) throw new Error(`${command} did not verify the package`);
  return ms;
}

try {
  const pkg = join(work, 'talvane_9.9.9_linux.tar.gz');
  // Random bytes: a compressed package does not compress further, and neither side can shortcut.
  const chunk = randomBytes(1 << 20);
  writeFileSync(pkg, Buffer.concat(Array.from({ length: 64 }, (_, i) => Buffer.concat([chunk.subarray(i), chunk.subarray(0, i)]))));
  execFileSync('minisign', ['-G', '-W', '-p', join(work, 'k.pub'), '-s', join(work, 'k.key')], { stdio: 'ignore' });
  execFileSync('minisign', ['-S', '-s', join(work, 'k.key'), '-m', pkg, '-t', 'file:talvane_9.9.9_linux.tar.gz\tversion:9.9.9'], {
    stdio: 'ignore',
  });
  const reference: number[] = [];
  const updater: number[] = [];
  // one warm-up each, so the page cache holds the file for both
  time('minisign', ['-V', '-q', '-p', join(work, 'k.pub'), '-m', pkg]);
  time(ours, [join(work, 'k.pub'), `${pkg}.minisig`, pkg]);
  for (let i = 0; i < rounds; i += 1) {
    reference.push(time('minisign', ['-V', '-q', '-p', join(work, 'k.pub'), '-m', pkg]));
    updater.push(time(ours, [join(work, 'k.pub'), `${pkg}.minisig`, pkg]));
  }
  const ratio = median(updater) / median(reference);
  console.log(`verify 64 MB: updater median ${median(updater).toFixed(1)} ms, minisign -Vm median ${median(reference).toFixed(1)} ms`);
  console.log(`ratio ${ratio.toFixed(2)}x (bar 1.2x) ${ratio <= 1.2 ? 'ok' : 'OVER'}`);
  if (ratio > 1.2) process.exitCode = 1;
} finally {
  rmSync(work, { recursive: true, force: true });
}

// The real app while a package downloads (UPDATE_DOWNLOAD=0 leaves it out).
if (process.env.UPDATE_DOWNLOAD !== '0') await import('./download.ts');
