// The whole story road without rendering: packet reader → dispatcher → store, side by side
// with the reader alone on the same pieces of text, and with Immer reducers in place of the
// plain ones for the story and chat slices.
// Run: npx tsx bench/pipeline/run.ts [--mb 10] [--reps 3] [--piece 16384] [--immer-mb 0.5]
import { performance } from 'node:perf_hooks';
import { mulberry32 } from '../../realm-sim/src/stream.ts';
import { siteConfig } from '../../tools/site-config.ts';

// The client reads its site from the build; outside a build we name the development site.
(globalThis as Record<string, unknown>).__TALVANE_SITE__ = siteConfig('development');
const link = await import('../../client/link/index.ts');
const state = await import('../../client/state/index.ts');
const { immerChatReducer, immerMessagesReducer } = await import('./immer-slices.ts');

const args = process.argv.slice(2);
const option = (name: string, fallback: number) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? Number(args[i + 1]) : fallback;
};
const MB = option('mb', 10);
// Immer copies and freezes the whole story and chat on every line: two orders of magnitude
// slower, so it is compared with the plain reducers on a share of the corpus only.
const IMMER_MB = option('immer-mb', 0.5);
const REPS = option('reps', 3);
const PIECE = option('piece', 16384);

const P = link.ServerPacket;
const WORDS = (
  'the a you of and to in is it with your from orc troll wight ring sword shield gold gems road ' +
  'Bree Rivendell Éowyn Númenor Rhûn Lórien mountain forest river hits misses damage energy ' +
  'experience slain flee north south east west dark cold fire ancient → ⚔ 🐉 ✦'
).split(' ');
const NAMES = ['Gimrek', 'Mirel', 'Elwing', 'Thalion', 'Ori', 'Nori', 'Bofur', 'Arwen', 'Haldir', 'Beorn'];

/**
 * A seeded game log of about `bytes` characters: story lines of the lengths a real log has
 * (mostly short, some long, a few blank), with buttons after every few lines, the character's
 * numbers after fights, chat, and players coming and going.
 */
function corpus(seed: number, bytes: number): string {
  const rnd = mulberry32(seed);
  const pick = <T>(list: readonly T[]) => list[Math.floor(rnd() * list.length)];
  const sentence = () => {
    const r = rnd();
    const count = r < 0.05 ? 0 : r < 0.7 ? 4 + Math.floor(rnd() * 10) : r < 0.95 ? 12 + Math.floor(rnd() * 16) : 30 + Math.floor(rnd() * 30);
    const words: string[] = [];
    for (let i = 0; i < count; i++) words.push(pick(WORDS));
    return words.join(' ');
  };
  const line = (...lines: (string | number)[]) => lines.join('\n') + '\n';
  const parts: string[] = [];
  let size = 0;
  let n = 0;
  const present = new Set<string>();
  while (size < bytes) {
    n++;
    const r = rnd();
    let text: string;
    if (r < 0.74) text = line(P.WRITE_LINE_PACKET, sentence());
    else if (r < 0.84) {
      text = line(P.BUTTONS_PACKET + (rnd() < 0.5 ? 1 : 0), 'Look', 'Fight', 'Riddle', 'Games', 'Encounter', 'Forge', 'More', rnd() < 0.9 ? 'Quit' : '');
    } else if (r < 0.92) {
      const who = pick(NAMES);
      text = line(P.CHAT_PACKET, rnd() < 0.1 ? `[Deed] ${who} has slain a Barrow-wight.` : `(${1 + Math.floor(rnd() * 3)}) - ${who}: ${sentence()}`);
    } else if (r < 0.97) {
      text =
        line(P.ENERGY_PACKET, Math.floor(rnd() * 120), 120, 2) +
        line(P.EXP_PACKET, n * 10) +
        line(P.GOLD_PACKET, n % 977) +
        line(P.LOCATION_PACKET, n % 7, n % 5, 'Bree');
    } else if (r < 0.995) {
      const who = pick(NAMES);
      text = present.has(who) ? line(P.REMOVE_PLAYER_PACKET, who) : line(P.ADD_PLAYER_PACKET, who, `FTN ${who} the Wanderer-1`);
      if (present.has(who)) present.delete(who);
      else present.add(who);
    } else text = line(P.CLEAR_PACKET);
    parts.push(text);
    size += text.length;
  }
  return parts.join('');
}

function cut(text: string, size: number): string[] {
  const pieces: string[] = [];
  for (let at = 0; at < text.length; at += size) pieces.push(text.slice(at, at + size));
  return pieces;
}

const discard = { connect() {}, write() {}, onData() {}, onError() {}, onClose() {} };
const nullStore = { get: () => undefined, set() {}, reset() {} };

type StoreOptions = NonNullable<Parameters<typeof state.createClientStore>[0]>;
// The page's own clock for chat records; a fixed one where final states are compared.
let chatClock: StoreOptions['chatClock'] = undefined;

function pipeline(reducers?: StoreOptions['sliceReducers']) {
  const store = state.createClientStore({ sliceReducers: reducers, chatClock });
  let renders = 0;
  store.subscribe(() => renders++);
  const screen = state.storeScreen(store);
  const connection = new link.GameConnection({ socket: discard, store: nullStore, screen });
  const dispatcher = state.createPacketDispatcher({
    store,
    connection,
    scoreboard: new link.ScoreboardPager(connection, screen),
    notifier: { sendActionIndicator() {} },
  });
  return { store, dispatcher, renders: () => renders };
}

type Result = { packets: number; final?: unknown };
const variants: Record<string, (pieces: string[]) => Result> = {
  reader(pieces) {
    const reader = new link.PacketReader();
    let packets = 0;
    for (const piece of pieces) packets += reader.push(piece).length;
    return { packets };
  },
  plain(pieces) {
    const p = pipeline();
    for (const piece of pieces) p.dispatcher.handle(piece);
    if (p.renders() > pieces.length) throw new Error(`${p.renders()} renders for ${pieces.length} pieces`);
    return { packets: -1, final: p.store.getState() };
  },
  immer(pieces) {
    const p = pipeline({ messages: immerMessagesReducer, chat: immerChatReducer });
    for (const piece of pieces) p.dispatcher.handle(piece);
    return { packets: -1, final: p.store.getState() };
  },
};

console.debug = () => {}; // the dispatcher's player notes
const text = corpus(20240611, MB * 1024 * 1024);
const pieces = cut(text, PIECE);
const mb = Buffer.byteLength(text) / (1024 * 1024);
const share = pieces.slice(0, Math.max(1, Math.round((IMMER_MB * 1024 * 1024) / PIECE)));
const shareMb = Buffer.byteLength(share.join('')) / (1024 * 1024);

const packetCount = variants.reader(pieces).packets;
const sharePackets = variants.reader(share).packets;
// Warm-up, and a check that both ways of writing the slices end in the same state.
variants.plain(pieces);
chatClock = { now: () => 0, format: () => '' };
const plainShare = variants.plain(share).final;
if (JSON.stringify(plainShare) !== JSON.stringify(variants.immer(share).final)) {
  throw new Error('the Immer and plain reducers disagree on the final state');
}
chatClock = undefined;

type Cell = { name: keyof typeof variants; input: string[]; times: number[] };
const cells: Cell[] = [
  { name: 'reader', input: pieces, times: [] },
  { name: 'plain', input: pieces, times: [] },
];
const shareCells: Cell[] = [
  { name: 'plain', input: share, times: [] },
  { name: 'immer', input: share, times: [] },
];
for (let rep = 0; rep < REPS; rep++) {
  // Interleaved, so that a noisy moment of the machine hits every variant alike.
  for (const cell of [...cells, ...shareCells]) {
    const t0 = performance.now();
    variants[cell.name](cell.input);
    cell.times.push(performance.now() - t0);
  }
}
const best = (cell: Cell) => Math.min(...cell.times);
const row = (label: string, cell: Cell, size: number, packets: number, base: Cell) => {
  const rate = size / (best(cell) / 1000);
  const baseRate = size / (best(base) / 1000);
  console.log(
    `${label.padEnd(30)} ${rate.toFixed(1).padStart(8)} ${((best(cell) * 1e6) / packets).toFixed(0).padStart(11)} ${(rate / baseRate).toFixed(3).padStart(10)}`,
  );
  return rate / baseRate;
};

console.log(`corpus: ${mb.toFixed(1)} MB, ${packetCount} packets, pieces of ${PIECE} characters; best of ${REPS} runs after a warm-up`);
console.log('variant                            MB/s   ns/packet   ratio');
row('reader alone', cells[0], mb, packetCount, cells[0]);
const ratio = row('reader → dispatcher → store', cells[1], mb, packetCount, cells[0]);
console.log(`story and chat slices, on the first ${shareMb.toFixed(1)} MB (${sharePackets} packets); ratio to plain:`);
row('plain reducers (kept)', shareCells[0], shareMb, sharePackets, shareCells[0]);
const immer = row('Immer reducers', shareCells[1], shareMb, sharePackets, shareCells[0]);
console.log(`plain reducers are ${(1 / immer).toFixed(0)}x as fast as Immer for the whole pipeline`);
console.log(
  ratio >= 0.2
    ? `bar met: pipeline ${ratio.toFixed(2)}x the reader alone (at least 0.2x)`
    : `bar missed: pipeline ${ratio.toFixed(2)}x the reader alone (needs 0.2x)`,
);
process.exitCode = ratio >= 0.2 ? 0 : 1;
