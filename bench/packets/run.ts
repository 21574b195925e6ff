// The packet reader side by side with its floor (the streaming decoder alone over the same
// chunks) and with a naive reader (accumulate, split('\n'), rescan), on a seeded story corpus,
// in Node and in a WebKitGTK web view (the engine the app runs in).
// Run: npx tsx bench/packets/run.ts [--mb 10] [--reps 5] [--no-webview]
import { fileURLToPath } from 'node:url';
import { storyChunks } from '../../realm-sim/src/stream.ts';
import { runInWebView } from '../support/webview.ts';
import { measure, meetsBar, type Row } from './measure.ts';

const args = process.argv.slice(2);
const option = (name: string, fallback: number) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? Number(args[i + 1]) : fallback;
};
const MB = option('mb', 10);
const REPS = option('reps', 5);

function print(where: string, rows: Row[]): boolean {
  console.log(`${where}: throughput in MB/s, best of ${REPS} runs per cell after a warm-up`);
  console.log('chunk    floor   reader    naive   reader/floor   reader/naive');
  for (const r of rows) {
    console.log(
      `${String(r.chunk).padStart(5)} ${r.floor.toFixed(0).padStart(8)} ${r.reader.toFixed(0).padStart(8)} ${r.naive
        .toFixed(0)
        .padStart(8)} ${(r.reader / r.floor).toFixed(2).padStart(14)} ${(r.reader / r.naive).toFixed(2).padStart(14)}`,
    );
  }
  const ok = rows.every(meetsBar);
  console.log(ok ? `${where}: bar met at every chunk size` : `${where}: bar missed: reader below 0.5x the floor or not faster than naive at some size`);
  return ok;
}

const bytes = new Uint8Array(Buffer.concat([...storyChunks(20240611, MB * 1024 * 1024)]));
console.log(`corpus: ${(bytes.length / (1024 * 1024)).toFixed(1)} MB`);
let ok = print('node', measure(bytes, REPS));
if (!args.includes('--no-webview')) {
  const entry = fileURLToPath(new URL('./page-entry.ts', import.meta.url));
  const messages = await runInWebView(entry, { '/corpus': bytes });
  const result = messages.find((m) => 'rows' in m || 'error' in m);
  if (!result || 'error' in result) {
    console.log(`webview: failed: ${result?.error ?? 'no result'}`);
    ok = false;
  } else {
    ok = print('webview (WebKitGTK)', result.rows as Row[]) && ok;
  }
}
process.exitCode = ok ? 0 : 1;
