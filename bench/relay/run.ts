// Throughput of a 10 MB story through the relay to a Node client, by lines per WebSocket
// message, against raw loopback TCP of the same bytes. Rounds alternate the variants so that
// machine noise falls on all of them alike; the report is medians and ratios to the TCP floor.
import { createServer, connect, type AddressInfo } from 'node:net';
import { randomUUID } from 'node:crypto';
import { WebSocket } from 'ws';
import { startRealmSim, type RealmSim } from '../../realm-sim/src/index.ts';
import { storyChunks } from '../../realm-sim/src/stream.ts';

const BYTES = 10 * 1024 * 1024;
const ROUNDS = Number(process.env.ROUNDS ?? 3);
const BATCHES = [1, 10, 100, 1000];
const chunks = [...storyChunks(7, BYTES)];
const story = Buffer.concat(chunks);
const total = story.length;

async function rawTcp(): Promise<number> {
  const server = createServer(async (s) => {
    for (const c of chunks) if (!s.write(c)) await new Promise((r) => s.once('drain', r));
    s.end();
  });
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', () => r()));
  const t0 = performance.now();
  await new Promise<void>((resolve) => {
    let got = 0;
    const c = connect((server.address() as AddressInfo).port, '127.0.0.1');
    c.on('data', (b: Buffer) => (got += b.length));
    c.on('end', () => {
      if (got !== total) throw new Error(`TCP got ${got} of ${total}`);
      resolve();
    });
  });
  const ms = performance.now() - t0;
  server.close();
  return ms;
}

async function relay(sim: RealmSim): Promise<{ ms: number; messages: number }> {
  const t0 = performance.now();
  let got = 0;
  let messages = 0;
  await new Promise<void>((resolve, reject) => {
    const ws = new WebSocket(`${sim.relayUrl('main')}?session=${randomUUID()}`);
    ws.on('message', (d: Buffer) => {
      got += d.length;
      messages++;
    });
    ws.on('close', (code) => (code === 1000 ? resolve() : reject(new Error(`closed ${code}`))));
  });
  if (got !== total + 2) throw new Error(`relay got ${got} of ${total + 2}`);
  return { ms: performance.now() - t0, messages };
}

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const sims = new Map<number, RealmSim>();
for (const n of BATCHES) {
  const sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true, maxLinesPerMessage: n });
  // the same prepared bytes as the TCP floor, so only the relay's own cost is compared
  sim.setScenario({ script: [{ send: story }, { close: true }] });
  sims.set(n, sim);
}
const times = new Map<string, number[]>();
const msgs = new Map<number, number>();
const put = (k: string, ms: number) => times.set(k, [...(times.get(k) ?? []), ms]);
await rawTcp(); // warm-up
for (let r = 0; r < ROUNDS; r++) {
  put('tcp', await rawTcp());
  for (const n of BATCHES) {
    const { ms, messages } = await relay(sims.get(n)!);
    put(`relay ${n}`, ms);
    msgs.set(n, messages);
  }
}
for (const sim of sims.values()) await sim.close();

const floor = median(times.get('tcp')!);
const mb = total / (1024 * 1024);
console.log(`${mb.toFixed(1)} MB story, ${ROUNDS} rounds, medians`);
console.log(`raw TCP           ${floor.toFixed(0).padStart(6)} ms  ${(mb / (floor / 1000)).toFixed(0).padStart(5)} MB/s  ratio 1.00`);
for (const n of BATCHES) {
  const m = median(times.get(`relay ${n}`)!);
  console.log(
    `relay ${String(n).padStart(4)} lines  ${m.toFixed(0).padStart(6)} ms  ${(mb / (m / 1000)).toFixed(0).padStart(5)} MB/s  ratio ${(m / floor).toFixed(2)}  (${msgs.get(n)} messages)`,
  );
}
