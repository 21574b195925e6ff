// From exec to the handshake answer at the demo realm, with one kept account in a real keyring,
// side by side with a desktop that has no Secret Service at all (every read of the store fails
// at once). Staying signed in may cost the start at most 1.10x. Rounds alternate the order so
// drift in the machine falls on both.
// Usage: tsx bench/signin/run.ts [rounds]
import { execFile, spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { createInterface } from 'node:readline';
import { startRealmSim } from '../../realm-sim/src/index.ts';
import { C } from '../../realm-sim/src/protocol.ts';
import { hex } from '../../realm-sim/src/realm/world.ts';
import { startDesktopSession, stopProcess, type DesktopSession } from '../../tests/e2e/support/desktop.ts';
import { launchApp, waitFor } from '../../tests/e2e/support/app.ts';

const rounds = Number(process.argv[2] ?? 7);
const bareBusConfig = fileURLToPath(new URL('../../host/tests/bare-session-bus.conf', import.meta.url));

function keep(session: DesktopSession, doc: string): Promise<void> {
  return new Promise((resolve, reject) => {
    const child = execFile(
      'secret-tool',
      ['store', '--label=bench', 'service', 'com.talvane5.desktop', 'username', 'main.accounts'],
      { env: session.env },
      (error) => (error ? reject(error) : resolve()),
    );
    child.stdin?.end(doc);
  });
}

const sim = await startRealmSim({ httpPort: 8043, realmPort: 43302, quiet: true });
const kept = await startDesktopSession({ keyring: true });
const plain = await startDesktopSession();
const bus = spawn('dbus-daemon', [`--config-file=${bareBusConfig}`, '--nofork', '--print-address=1'], { stdio: ['ignore', 'pipe', 'ignore'] });
const address = await new Promise<string>((resolve) => createInterface({ input: bus.stdout! }).once('line', (line) => resolve(line.trim())));
const bare: DesktopSession = { ...plain, env: { ...plain.env, DBUS_SESSION_BUS_ADDRESS: address } };

/** Milliseconds from exec until the realm has the whole handshake answer; and the key it carried. */
async function once(session: DesktopSession): Promise<{ ms: number; key: string }> {
  // by id: the realm lists only open connections, so positions shift when an old one closes
  const before = Math.max(0, ...sim.connections().map((c) => c.id));
  const opened = () => sim.connections().find((c) => c.id > before);
  const started = Date.now();
  const app = launchApp(session);
  try {
    const answers = await waitFor(
      () => opened()?.received.filter((p) => p.code === C.RESPONSE) ?? [],
      (list) => list.length >= 9,
      60_000,
    );
    const connection = opened()!;
    return { ms: connection.opened + answers[8].at - started, key: (answers[8].field ?? '').replace(/^TALVANE_SIGNIN_WITH:/, '') };
  } finally {
    await app.stop();
    await new Promise((r) => setTimeout(r, 300));
  }
}

async function withKept(): Promise<number> {
  // A fresh key each time: the realm renews the key at every sign-in with one.
  const key = hex(32);
  sim.world.signInKeys.set(key, 'bench');
  await keep(kept, JSON.stringify({ v: 2, accounts: [{ name: 'bench', key, used: Date.now() }] }));
  const run = await once(kept);
  if (run.key !== key) throw new Error('the kept key did not reach the handshake');
  return run.ms;
}

async function withoutStore(): Promise<number> {
  const run = await once(bare);
  if (run.key !== '') throw new Error('a key reached the handshake without a store');
  return run.ms;
}

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

try {
  await withKept(); // warm the file cache for both; cold means a new process, not a cold disk
  await withoutStore();
  const a: number[] = [];
  const b: number[] = [];
  for (let i = 0; i < rounds; i++) {
    if (i % 2 === 0) {
      a.push(await withKept());
      b.push(await withoutStore());
    } else {
      b.push(await withoutStore());
      a.push(await withKept());
    }
  }
  const ratio = median(a) / median(b);
  console.log(`signin (${rounds} runs each, medians)`);
  console.log(`  exec to handshake answer: one kept account ${median(a)} ms, no Secret Service ${median(b)} ms, ratio ${ratio.toFixed(2)}x (bar 1.10x)`);
  if (ratio > 1.1) process.exitCode = 1;
} finally {
  await stopProcess(bus);
  await kept.close();
  await plain.close();
  await sim.close();
}
