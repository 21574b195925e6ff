// This build's story road against another checkout's in one run: the same corpus and pieces
// through each tree's reader → dispatcher → store (no router) and reader → dispatcher → router →
// story log, and this build's router path with in-place growth off and with no write held back
// (the story log's held card entries and open-card marks, `Batching.hold`). Each measurement runs in a
// fresh process, the trees taking turns: two copies of the client in one process share the
// engine's caches, and an A/A run of that kind differed by up to 2x. The bar: the router path
// at most 10% slower than the other checkout's.
// Run: npx tsx bench/pipeline/against.ts --base ../other-checkout [--mb 3] [--rounds 5] [--piece 16384]
import { spawnSync } from 'node:child_process';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { siteConfig } from '../../tools/site-config.ts';

const args = process.argv.slice(2);
const option = (name: string, fallback: string) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? args[i + 1] : fallback;
};
const MB = Number(option('mb', '3'));
const PIECE = Number(option('piece', '16384'));
const here = resolve(import.meta.dirname, '../..');

type Variant = 'plain' | 'router' | 'router-off' | 'router-unheld';

/** In a child: one tree, one variant, best of a few runs after a warm-up; prints milliseconds. */
async function child(root: string, variant: Variant): Promise<void> {
  const site = siteConfig('development');
  (globalThis as Record<string, unknown>).__TALVANE_SITE__ = site;
  const link: typeof import('../../client/link/index.ts') = await import(`${root}/client/link/index.ts`);
  const state: typeof import('../../client/state/index.ts') = await import(`${root}/client/state/index.ts`);
  const lines: typeof import('../../client/state/lines/index.ts') = await import(`${root}/client/state/lines/index.ts`);
  // The tree's own copy of the corpus, so the process loads one client and no other.
  const { storyCorpus }: typeof import('./story-corpus.ts') = await import(`${root}/bench/pipeline/story-corpus.ts`);
  const text = storyCorpus(20240612, MB * 1024 * 1024, { features: 0.07, cards: 0.03 });
  const pieces: string[] = [];
  for (let at = 0; at < text.length; at += PIECE) pieces.push(text.slice(at, at + PIECE));
  const discard = { connect() {}, write() {}, onData() {}, onError() {}, onClose() {} };
  const nullStore = { get: () => undefined, set() {}, reset() {} };
  console.debug = () => {};
  const play = () => {
    const store = state.createClientStore(variant === 'router-off' ? ({ inPlace: false } as never) : {});
    const screen = state.storeScreen(store);
    const connection = new link.GameConnection({ socket: discard, store: nullStore, screen });
    const routing =
      variant === 'plain'
        ? null
        : lines.createStoryRouting({
            // Without its hold the store is as it was: every write reaches it when made.
            store: variant === 'router-unheld' ? { dispatch: store.dispatch, getState: store.getState, look: store.look, subscribe: store.subscribe } : store,
            siteOrigin: site.origin,
            clientVersion: link.Protocol.clientVersion,
            mention: { chime() {}, flashTitle() {} },
          });
    const dispatcher = state.createPacketDispatcher({
      store,
      connection,
      scoreboard: new link.ScoreboardPager(connection, screen),
      notifier: { sendActionIndicator() {} },
      ...(routing ? { routeLine: routing.routeLine } : {}),
    });
    for (const piece of pieces) dispatcher.handle(piece);
    return store.getState();
  };
  const final = play();
  if (variant !== 'plain' && final.messages.some((entry) => entry.startsWith('TALVANE_'))) throw new Error('an extension line reached the story');
  play();
  let best = Infinity;
  for (let run = 0; run < 5; run++) {
    // Processor time, not the clock's: other work on the machine stretches the clock's time
    // by up to a fifth between two runs of the same code.
    const t0 = process.cpuUsage();
    play();
    const spent = process.cpuUsage(t0);
    best = Math.min(best, (spent.user + spent.system) / 1000);
  }
  const reader = new link.PacketReader();
  let packets = 0;
  for (const piece of pieces) packets += reader.push(piece).length;
  console.log(JSON.stringify({ ms: best, packets }));
}

if (args[0] === '--child') {
  await child(args[1], args[2] as Variant);
} else {
  if (!option('base', '')) throw new Error('--base names the checkout to compare with');
  const baseRoot = resolve(option('base', ''));
  const ROUNDS = Number(option('rounds', '5'));
  const cells: { label: string; root: string; variant: Variant }[] = [
    { label: 'other, no router', root: baseRoot, variant: 'plain' },
    { label: 'this, no router', root: here, variant: 'plain' },
    { label: 'other, router', root: baseRoot, variant: 'router' },
    { label: 'this, router', root: here, variant: 'router' },
    { label: 'this, router, in-place off', root: here, variant: 'router-off' },
    { label: 'this, router, nothing held', root: here, variant: 'router-unheld' },
  ];
  const best = new Map<string, number>();
  let packets = 0;
  const self = fileURLToPath(import.meta.url);
  // The two trees' runs of a variant back to back, the first of the pair changing every round,
  // so that neither always follows the long run with in-place growth off.
  const [otherPlain, thisPlain, otherRouter, thisRouter, thisOff, thisUnheld] = cells;
  for (let round = 0; round < ROUNDS; round++) {
    const pair = (a: (typeof cells)[number], b: (typeof cells)[number]) => (round % 2 === 0 ? [a, b] : [b, a]);
    for (const cell of [...pair(otherPlain, thisPlain), ...pair(otherRouter, thisRouter), thisUnheld, thisOff]) {
      const run = spawnSync(process.execPath, ['--import', 'tsx', self, '--child', cell.root, cell.variant, '--mb', String(MB), '--piece', String(PIECE)], {
        encoding: 'utf8',
      });
      if (run.status !== 0) throw new Error(`${cell.label} failed:\n${run.stderr}`);
      const out = JSON.parse(run.stdout.trim().split('\n').pop()!) as { ms: number; packets: number };
      packets = out.packets;
      best.set(cell.label, Math.min(best.get(cell.label) ?? Infinity, out.ms));
    }
  }
  const ns = (label: string) => (best.get(label)! * 1e6) / packets;
  console.log(`corpus: ${MB} MB, ${packets} packets; best of ${ROUNDS} fresh processes each; other = ${baseRoot}`);
  for (const { label } of cells) console.log(`${label.padEnd(30)} ${ns(label).toFixed(0).padStart(6)} ns/packet`);
  const ratio = ns('this, router') / ns('other, router');
  console.log(`router path: this takes ${ratio.toFixed(3)}x the other's time (bar: at most 1.10x)`);
  console.log(`no router: ${(ns('this, no router') / ns('other, no router')).toFixed(3)}x; in-place off: ${(ns('this, router, in-place off') / ns('this, router')).toFixed(2)}x this build's router time`);
  console.log(`nothing held: ${(ns('this, router, nothing held') / ns('this, router')).toFixed(3)}x this build's router time`);
  process.exitCode = ratio <= 1.1 ? 0 : 1;
}
