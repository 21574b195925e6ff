// This build's story road against another checkout's, side by side in one run: the same corpus,
// the same pieces, both trees' reader → dispatcher → store (no router) and reader → dispatcher →
// router → story log, interleaved so a noisy moment of the machine hits both alike. Also this
// build with in-place growth off. The bar: the router path at most 10% slower than the other.
// Run: npx tsx bench/pipeline/against.ts --base ../other-checkout [--mb 3] [--reps 7] [--piece 16384]
import { resolve } from 'node:path';
import { performance } from 'node:perf_hooks';
import { siteConfig } from '../../tools/site-config.ts';

const site = siteConfig('development');
(globalThis as Record<string, unknown>).__TALVANE_SITE__ = site;

const args = process.argv.slice(2);
const option = (name: string, fallback: string) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? args[i + 1] : fallback;
};
const baseRoot = resolve(option('base', ''));
if (!option('base', '')) throw new Error('--base names the checkout to compare with');
const MB = Number(option('mb', '3'));
const REPS = Number(option('reps', '7'));
const PIECE = Number(option('piece', '16384'));

const here = resolve(import.meta.dirname, '../..');

interface Tree {
  link: typeof import('../../client/link/index.ts');
  state: typeof import('../../client/state/index.ts');
  lines: typeof import('../../client/state/lines/index.ts');
}

async function load(root: string): Promise<Tree> {
  return {
    link: await import(`${root}/client/link/index.ts`),
    state: await import(`${root}/client/state/index.ts`),
    lines: await import(`${root}/client/state/lines/index.ts`),
  };
}

const ours = await load(here);
const theirs = await load(baseRoot);
const { storyCorpus } = await import('./story-corpus.ts');

const discard = { connect() {}, write() {}, onData() {}, onError() {}, onClose() {} };
const nullStore = { get: () => undefined, set() {}, reset() {} };

function play(tree: Tree, pieces: readonly string[], routed: boolean, inPlace?: boolean) {
  const { link, state, lines } = tree;
  const store = state.createClientStore(inPlace === undefined ? {} : ({ inPlace } as never));
  const screen = state.storeScreen(store);
  const connection = new link.GameConnection({ socket: discard, store: nullStore, screen });
  const routing = routed
    ? lines.createStoryRouting({ store, siteOrigin: site.origin, clientVersion: link.Protocol.clientVersion, mention: { chime() {}, flashTitle() {} } })
    : null;
  const dispatcher = state.createPacketDispatcher({
    store,
    connection,
    scoreboard: new link.ScoreboardPager(connection, screen),
    notifier: { sendActionIndicator() {} },
    ...(routing ? { routeLine: routing.routeLine } : {}),
  });
  for (const piece of pieces) dispatcher.handle(piece);
  return store.getState();
}

console.debug = () => {};
const text = storyCorpus(20240612, MB * 1024 * 1024, { features: 0.07, cards: 0.03 });
const pieces: string[] = [];
for (let at = 0; at < text.length; at += PIECE) pieces.push(text.slice(at, at + PIECE));
const packets = (() => {
  const reader = new ours.link.PacketReader();
  let n = 0;
  for (const piece of pieces) n += reader.push(piece).length;
  return n;
})();

// Warm-up, and a check that the three agree on what the evening leaves in the store.
const withoutTimes = (s: unknown) => JSON.stringify(s, (key, value) => (['timestamp', 'receivedAt', 'at'].includes(key) ? undefined : value));
const final = withoutTimes(play(ours, pieces, true));
if (withoutTimes(play(ours, pieces, true, false)) !== final) throw new Error('in-place growth off changed what the store holds');
if (withoutTimes(play(theirs, pieces, true)) !== final) console.warn('note: the other checkout ends the evening with another state');

const variants = {
  'other, no router': () => play(theirs, pieces, false),
  'this, no router': () => play(ours, pieces, false),
  'other, router': () => play(theirs, pieces, true),
  'this, router': () => play(ours, pieces, true),
  'this, router, in-place off': () => play(ours, pieces, true, false),
};
type Name = keyof typeof variants;
const times = Object.fromEntries(Object.keys(variants).map((n) => [n, [] as number[]])) as Record<Name, number[]>;
for (let rep = 0; rep < REPS; rep++) {
  for (const name of Object.keys(variants) as Name[]) {
    const t0 = performance.now();
    variants[name]();
    times[name].push(performance.now() - t0);
  }
}
const best = (name: Name) => Math.min(...times[name]);
console.log(`corpus: ${(text.length / 1048576).toFixed(1)} MB, ${packets} packets; best of ${REPS} interleaved runs; other = ${baseRoot}`);
for (const name of Object.keys(variants) as Name[]) {
  console.log(`${name.padEnd(30)} ${((best(name) * 1e6) / packets).toFixed(0).padStart(6)} ns/packet`);
}
const ratio = best('this, router') / best('other, router');
console.log(`router path: this takes ${ratio.toFixed(3)}x the other's time (bar: at most 1.10x)`);
console.log(`no router: ${(best('this, no router') / best('other, no router')).toFixed(3)}x; in-place off: ${(best('this, router, in-place off') / best('this, router')).toFixed(2)}x this build's router time`);
process.exitCode = ratio <= 1.1 ? 0 : 1;
