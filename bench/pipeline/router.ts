// The story road with the extension-line router and the story log in it: packet reader →
// dispatcher → router → story log → store, side by side in one run with the reader alone and
// with the dispatcher sending every line straight into the story. The corpus mixes feature
// lines and card sequences into the story at the rates an evening in the realm has. A last row,
// outside the bar, has a screen read the state after every piece, as the play screen does: the
// store then copies what it would otherwise keep growing in place.
// With --parts it also tells where the router's time goes: every line through the story log as
// a plain story line, then only the card lines or only the feature lines routed.
// Its bar is against the landed build (bench/pipeline/against.ts); this script reports the ratios.
// Run: npx tsx bench/pipeline/router.ts [--mb 5] [--reps 3] [--piece 16384] [--features 0.07] [--cards 0.03] [--parts]
import { performance } from 'node:perf_hooks';
import { siteConfig } from '../../tools/site-config.ts';

const site = siteConfig('development');
(globalThis as Record<string, unknown>).__TALVANE_SITE__ = site;
const link = await import('../../client/link/index.ts');
const state = await import('../../client/state/index.ts');
const lines = await import('../../client/state/lines/index.ts');
const { storyCorpus } = await import('./story-corpus.ts');

const args = process.argv.slice(2);
const option = (name: string, fallback: number) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? Number(args[i + 1]) : fallback;
};
const MB = option('mb', 5);
const REPS = option('reps', 3);
const PIECE = option('piece', 16384);
// Shares of the story lines that are feature lines and card sequences (0 to leave them out).
const FEATURES = option('features', 0.07);
const CARDS = option('cards', 0.03);
const PARTS = args.includes('--parts');

const cut = (text: string, size: number) => {
  const pieces: string[] = [];
  for (let at = 0; at < text.length; at += size) pieces.push(text.slice(at, at + size));
  return pieces;
};

const discard = { connect() {}, write() {}, onData() {}, onError() {}, onClose() {} };
const nullStore = { get: () => undefined, set() {}, reset() {} };

/** Which lines the router sees; the others go to the story log as plain story lines. */
type Routed = 'all' | 'none' | 'cards' | 'features';

const isCardFamily = (line: string) =>
  line.startsWith('TALVANE_CARD') || line.startsWith('TALVANE_BJ') || line.startsWith('TALVANE_FORGE');

function pipeline(routed: boolean, watched = false, only: Routed = 'all') {
  const store = state.createClientStore();
  let shown = 0;
  if (watched) store.subscribe(() => (shown += store.getState().messages.length));
  const screen = state.storeScreen(store);
  const connection = new link.GameConnection({ socket: discard, store: nullStore, screen });
  const routing = routed
    ? lines.createStoryRouting({
        store,
        siteOrigin: site.origin,
        clientVersion: link.Protocol.clientVersion,
        mention: { chime() {}, flashTitle() {} },
      })
    : null;
  const dispatcher = state.createPacketDispatcher({
    store,
    connection,
    scoreboard: new link.ScoreboardPager(connection, screen),
    notifier: { sendActionIndicator() {} },
    ...(routing ? { routeLine: partRouting(routing, only) } : {}),
  });
  return { store, dispatcher };
}

/** Every piece through a fresh pipeline; the state it ends with. */
function play(pieces: string[], routed: boolean, watched = false, only: Routed = 'all') {
  const p = pipeline(routed, watched, only);
  for (const piece of pieces) p.dispatcher.handle(piece);
  return p.store.getState();
}

function partRouting(routing: ReturnType<typeof lines.createStoryRouting>, only: Routed): (line: string) => void {
  const { routeLine, storyLog } = routing;
  switch (only) {
    case 'all':
      return routeLine;
    case 'none':
      return (line) => storyLog.storyLine(line);
    case 'cards':
      return (line) => (isCardFamily(line) ? routeLine(line) : storyLog.storyLine(line));
    case 'features':
      return (line) => (isCardFamily(line) ? storyLog.storyLine(line) : routeLine(line));
  }
}

const variants = {
  reader(pieces: string[]) {
    const reader = new link.PacketReader();
    let packets = 0;
    for (const piece of pieces) packets += reader.push(piece).length;
    return packets;
  },
  unrouted: (pieces: string[]) => play(pieces, false),
  routed: (pieces: string[]) => play(pieces, true),
  watched: (pieces: string[]) => play(pieces, true, true),
  storyOnly: (pieces: string[]) => play(pieces, true, false, 'none'),
  cardsOnly: (pieces: string[]) => play(pieces, true, false, 'cards'),
  featuresOnly: (pieces: string[]) => play(pieces, true, false, 'features'),
};

console.debug = () => {};
const text = storyCorpus(20240612, MB * 1024 * 1024, { features: FEATURES, cards: CARDS });
const pieces = cut(text, PIECE);
const mb = Buffer.byteLength(text) / (1024 * 1024);
const packets = variants.reader(pieces);

// Warm-up, and a check that the router really took the feature lines out of the story.
const final = variants.routed(pieces);
if (final.messages.some((entry) => entry.startsWith('TALVANE_'))) throw new Error('an extension line reached the story');
if (CARDS > 0 && !final.messages.some((entry) => entry.startsWith('\u0001CARD'))) throw new Error('no story card was assembled');
variants.unrouted(pieces);
// Chat records, the realm clock and effects carry the page's clock, which moved on: the rest must agree.
const withoutTimes = (s: typeof final) => JSON.stringify(s, (key, value) => (['timestamp', 'receivedAt', 'at'].includes(key) ? undefined : value));
if (withoutTimes(variants.watched(pieces)) !== withoutTimes(final)) throw new Error('a screen reading the state changed what the store holds');

const names = ['reader', 'unrouted', 'routed', 'watched', ...(PARTS ? (['storyOnly', 'cardsOnly', 'featuresOnly'] as const) : [])] as const;
type Name = keyof typeof variants;
const times = Object.fromEntries(Object.keys(variants).map((name) => [name, [] as number[]])) as Record<Name, number[]>;
for (let rep = 0; rep < REPS; rep++) {
  // Interleaved, so a noisy moment of the machine hits every variant alike.
  for (const name of names) {
    const t0 = performance.now();
    variants[name](pieces);
    times[name].push(performance.now() - t0);
  }
}
const best = (name: Name) => Math.min(...times[name]);
console.log(`corpus: ${mb.toFixed(1)} MB, ${packets} packets, pieces of ${PIECE} characters; best of ${REPS} runs after a warm-up`);
console.log('variant                                        MB/s   ns/packet   ratio');
const row = (label: string, name: Name) => {
  const ratio = best('reader') / best(name);
  console.log(
    `${label.padEnd(44)} ${(mb / (best(name) / 1000)).toFixed(1).padStart(8)} ${((best(name) * 1e6) / packets).toFixed(0).padStart(11)} ${ratio.toFixed(3).padStart(7)}`,
  );
  return ratio;
};
row('reader alone', 'reader');
row('reader → dispatcher → store (no router)', 'unrouted');
const ratio = row('reader → dispatcher → router → story log', 'routed');
row('  the same, a screen reading after every piece', 'watched');
if (PARTS) {
  const extra = (name: Name) => `${(((best(name) - best('storyOnly')) * 1e6) / packets).toFixed(0).padStart(5)} ns/packet`;
  row('  every line a plain story line', 'storyOnly');
  console.log(`where the router's time goes, over every line a plain story line: card lines ${extra('cardsOnly')}, feature lines ${extra('featuresOnly')}, all ${extra('routed')}`);
}
// The router path's bar is relative to the landed build, not to the reader: see against.ts.
console.log(`with the router ${ratio.toFixed(2)}x the reader alone (compare builds with bench/pipeline/against.ts)`);
