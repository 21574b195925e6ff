// The packet reader side by side with its floor (the streaming decoder alone over the same
// chunks) and with a naive reader (accumulate, split('\n'), rescan), on a seeded story corpus.
// Run: npx tsx bench/packets/run.ts [--mb 10] [--reps 3]
import { performance } from 'node:perf_hooks';
import { storyChunks } from '../../realm-sim/src/stream.ts';
import { PacketReader, argsNeeded, type Packet } from '../../client/link/packet-reader.ts';

const args = process.argv.slice(2);
const option = (name: string, fallback: number) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? Number(args[i + 1]) : fallback;
};
const MB = option('mb', 10);
const REPS = option('reps', 5);
const CHUNK_SIZES = [64, 256, 1024, 4096, 16384, 65536];

/** The reader a first attempt would write: keep all text, split it again on every piece. */
class NaiveReader {
  private buffer = '';
  push(text: string): Packet[] {
    this.buffer += text;
    const lines = this.buffer.split('\n');
    const complete = lines.length - 1;
    const out: Packet[] = [];
    let i = 0;
    while (i < complete) {
      const line = lines[i].replace(/\r$/, '');
      if (line.trim() === '') {
        i++;
        continue;
      }
      const type = Number(line.trim());
      const needed = argsNeeded(type, lines.slice(i, Math.min(i + 3, complete)));
      if (needed === -2) {
        i++;
        continue;
      }
      if (needed < 0 || i + 1 + needed > complete) break;
      out.push({ type, args: lines.slice(i + 1, i + 1 + needed).map((l) => l.replace(/\r$/, '')) });
      i += 1 + needed;
    }
    this.buffer = lines.slice(i).join('\n');
    return out;
  }
}

function corpus(): Uint8Array {
  const parts = [...storyChunks(20240611, MB * 1024 * 1024)];
  return new Uint8Array(Buffer.concat(parts));
}

function cut(bytes: Uint8Array, size: number): Uint8Array[] {
  const chunks: Uint8Array[] = [];
  for (let at = 0; at < bytes.length; at += size) chunks.push(bytes.subarray(at, at + size));
  return chunks;
}

type Variant = (chunks: Uint8Array[]) => number;

const variants: Record<string, Variant> = {
  floor(chunks) {
    const decoder = new TextDecoder('utf-8');
    let n = 0;
    for (const c of chunks) n += decoder.decode(c, { stream: true }).length;
    return n;
  },
  reader(chunks) {
    const decoder = new TextDecoder('utf-8');
    const reader = new PacketReader();
    let n = 0;
    for (const c of chunks) n += reader.push(decoder.decode(c, { stream: true })).length;
    return n;
  },
  naive(chunks) {
    const decoder = new TextDecoder('utf-8');
    const reader = new NaiveReader();
    let n = 0;
    for (const c of chunks) n += reader.push(decoder.decode(c, { stream: true })).length;
    return n;
  },
};

// The fastest run of each cell: on a shared machine the slower ones measure the neighbours.
function best(values: number[]): number {
  return Math.min(...values);
}

const bytes = corpus();
const mb = bytes.length / (1024 * 1024);
console.log(`corpus: ${mb.toFixed(1)} MB, ${REPS} runs per cell after a warm-up, best run; throughput in MB/s`);
console.log('chunk    floor   reader    naive   reader/floor   reader/naive');
let failed = false;
let expectedPackets = -1;
for (const size of CHUNK_SIZES) {
  const chunks = cut(bytes, size);
  const times: Record<string, number[]> = { floor: [], reader: [], naive: [] };
  for (const run of Object.values(variants)) run(chunks); // warm-up: let the JIT settle first
  for (let rep = 0; rep < REPS; rep++) {
    // Interleaved, so that a noisy moment of the machine hits all three alike.
    for (const [name, run] of Object.entries(variants)) {
      const t0 = performance.now();
      const result = run(chunks);
      times[name].push(performance.now() - t0);
      if (name !== 'floor') {
        if (expectedPackets < 0) expectedPackets = result;
        else if (result !== expectedPackets) throw new Error(`${name} read ${result} packets, expected ${expectedPackets}`);
      }
    }
  }
  const rate = (name: string) => mb / (best(times[name]) / 1000);
  const vsFloor = rate('reader') / rate('floor');
  const vsNaive = rate('reader') / rate('naive');
  if (vsFloor < 0.5 || vsNaive <= 1) failed = true;
  console.log(
    `${String(size).padStart(5)} ${rate('floor').toFixed(0).padStart(8)} ${rate('reader').toFixed(0).padStart(8)} ${rate('naive')
      .toFixed(0)
      .padStart(8)} ${vsFloor.toFixed(2).padStart(14)} ${vsNaive.toFixed(2).padStart(14)}`,
  );
}
console.log(failed ? 'bar missed: reader below 0.5x the floor or not faster than naive at some size' : 'bar met at every chunk size');
process.exitCode = failed ? 1 : 0;
