// The whole story road without rendering, side by side in one run:
//   reader alone:  relay messages → streaming UTF-8 decoder → packet reader
//   pipeline:      relay messages → streaming UTF-8 decoder → packet reader → dispatcher → store
// as the game socket feeds the client (bench/packets measures its reader the same way), and the
// same two on text already decoded, where the reader is at its fastest. Then the story and
// chat slices written with Immer against the plain reducers the store keeps.
// Run: npx tsx bench/pipeline/run.ts [--mb 10] [--reps 5] [--piece 16384] [--immer-mb 0.5]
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
const REPS = option('reps', 5);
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

function cut(bytes: Uint8Array, size: number): Uint8Array[] {
  const pieces: Uint8Array[] = [];
  for (let at = 0; at < bytes.length; at += size) pieces.push(bytes.subarray(at, at + size));
  return pieces;
}

function decodeAll(messages: Uint8Array[]): string[] {
  const decoder = new TextDecoder('utf-8');
  return messages.map((m) => decoder.decode(m, { stream: true }));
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

type Input = { bytes?: Uint8Array[]; text?: string[] };
const variants = {
  reader(input: Input): number {
    const reader = new link.PacketReader();
    let packets = 0;
    if (input.text) for (const piece of input.text) packets += reader.push(piece).length;
    else {
      const decoder = new TextDecoder('utf-8');
      for (const m of input.bytes!) packets += reader.push(decoder.decode(m, { stream: true })).length;
    }
    return packets;
  },
  plain(input: Input): unknown {
    const p = pipeline();
    if (input.text) for (const piece of input.text) p.dispatcher.handle(piece);
    else {
      const decoder = new TextDecoder('utf-8');
      for (const m of input.bytes!) p.dispatcher.handle(decoder.decode(m, { stream: true }));
    }
    const pieces = (input.text ?? input.bytes!).length;
    if (p.renders() > pieces) throw new Error(`${p.renders()} renders for ${pieces} pieces`);
    return p.store.getState();
  },
  immer(input: Input): unknown {
    const p = pipeline({ messages: immerMessagesReducer, chat: immerChatReducer });
    for (const piece of input.text!) p.dispatcher.handle(piece);
    return p.store.getState();
  },
};

console.debug = () => {}; // the dispatcher's player notes
const bytes = new Uint8Array(Buffer.from(corpus(20240611, MB * 1024 * 1024), 'utf8'));
const mb = bytes.length / (1024 * 1024);
const messages = cut(bytes, PIECE);
const pieces = decodeAll(messages);
const shareMessages = messages.slice(0, Math.max(1, Math.round((IMMER_MB * 1024 * 1024) / PIECE)));
const share = decodeAll(shareMessages);
const shareMb = shareMessages.reduce((n, m) => n + m.length, 0) / (1024 * 1024);

const packetCount = variants.reader({ text: pieces });
if (variants.reader({ bytes: messages }) !== packetCount) throw new Error('decoding changed the packets');
const sharePackets = variants.reader({ text: share });
// Warm-up, and a check that both ways of writing the slices end in the same state.
variants.plain({ bytes: messages });
variants.plain({ text: pieces });
chatClock = { now: () => 0, format: () => '' };
if (JSON.stringify(variants.plain({ text: share })) !== JSON.stringify(variants.immer({ text: share }))) {
  throw new Error('the Immer and plain reducers disagree on the final state');
}
chatClock = undefined;

type Cell = { name: keyof typeof variants; input: Input; times: number[] };
const cell = (name: Cell['name'], input: Input): Cell => ({ name, input, times: [] });
const fromBytes = [cell('reader', { bytes: messages }), cell('plain', { bytes: messages })];
const fromText = [cell('reader', { text: pieces }), cell('plain', { text: pieces })];
const slices = [cell('plain', { text: share }), cell('immer', { text: share })];
for (let rep = 0; rep < REPS; rep++) {
  // Interleaved, so that a noisy moment of the machine hits every variant alike.
  for (const c of [...fromBytes, ...fromText, ...slices]) {
    const t0 = performance.now();
    variants[c.name](c.input);
    c.times.push(performance.now() - t0);
  }
}
const best = (c: Cell) => Math.min(...c.times);
const row = (label: string, c: Cell, size: number, packets: number, base: Cell) => {
  const ratio = best(base) / best(c);
  console.log(
    `  ${label.padEnd(38)} ${(size / (best(c) / 1000)).toFixed(1).padStart(8)} ${((best(c) * 1e6) / packets).toFixed(0).padStart(10)} ${ratio.toFixed(3).padStart(8)}`,
  );
  return ratio;
};

console.log(`corpus: ${mb.toFixed(1)} MB, ${packetCount} packets, relay messages of ${PIECE} bytes; best of ${REPS} runs after a warm-up`);
console.log(`  ${'variant'.padEnd(38)} ${'MB/s'.padStart(8)} ${'ns/packet'.padStart(10)} ${'ratio'.padStart(8)}`);
console.log('from the relay\'s bytes (as the game socket feeds the client):');
row('decoder + reader alone', fromBytes[0], mb, packetCount, fromBytes[0]);
const ratio = row('decoder + reader → dispatcher → store', fromBytes[1], mb, packetCount, fromBytes[0]);
console.log('from decoded text:');
row('reader alone', fromText[0], mb, packetCount, fromText[0]);
const textRatio = row('reader → dispatcher → store', fromText[1], mb, packetCount, fromText[0]);
console.log(`story and chat slices, on the first ${shareMb.toFixed(1)} MB (${sharePackets} packets), against the plain reducers:`);
row('plain reducers (kept)', slices[0], shareMb, sharePackets, slices[0]);
const immer = row('Immer reducers', slices[1], shareMb, sharePackets, slices[0]);
console.log(`plain reducers make the whole pipeline ${(1 / immer).toFixed(0)}x as fast as Immer ones`);
const met = ratio >= 0.2 && textRatio >= 0.2;
console.log(
  `${met ? 'bar met' : 'bar missed'}: the pipeline runs at ${ratio.toFixed(2)}x the reader alone from the relay's bytes and ` +
    `${textRatio.toFixed(2)}x from decoded text (each needs at least 0.2x)`,
);
process.exitCode = met ? 0 : 1;
