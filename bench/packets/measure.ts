// The packet reader's measurement, free of Node so it runs the same in Node and in a web view.
import { PacketReader, argsNeeded, type Packet } from '../../client/link/packet-reader.ts';

export const CHUNK_SIZES = [64, 256, 1024, 4096, 16384, 65536];

/** The reader a first attempt would write: keep all text, split it again on every piece. */
export class NaiveReader {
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

export interface Row {
  chunk: number;
  floor: number; // MB/s
  reader: number;
  naive: number;
}

// The fastest run of each cell: on a shared machine the slower ones measure the neighbours.
export function measure(bytes: Uint8Array, reps: number, sizes = CHUNK_SIZES): Row[] {
  const mb = bytes.length / (1024 * 1024);
  const rows: Row[] = [];
  let expectedPackets = -1;
  for (const size of sizes) {
    const chunks = cut(bytes, size);
    const times: Record<string, number[]> = { floor: [], reader: [], naive: [] };
    for (const run of Object.values(variants)) run(chunks); // warm-up: let the JIT settle first
    for (let rep = 0; rep < reps; rep++) {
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
    const rate = (name: string) => mb / (Math.min(...times[name]) / 1000);
    rows.push({ chunk: size, floor: rate('floor'), reader: rate('reader'), naive: rate('naive') });
  }
  return rows;
}

export function meetsBar(row: Row): boolean {
  return row.reader / row.floor >= 0.5 && row.reader / row.naive > 1;
}
