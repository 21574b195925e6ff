// The story road with the extension-line router and the story log in it: packet reader →
// dispatcher → router → story log → store, side by side in one run with the reader alone and
// with the dispatcher sending every line straight into the story. The corpus mixes feature
// lines and card sequences into the story at the rates an evening in the realm has.
// Run: npx tsx bench/pipeline/router.ts [--mb 5] [--reps 3] [--piece 16384] [--features 0.07] [--cards 0.03]
import { performance } from 'node:perf_hooks';
import { mulberry32 } from '../../realm-sim/src/stream.ts';
import { siteConfig } from '../../tools/site-config.ts';

const site = siteConfig('development');
(globalThis as Record<string, unknown>).__TALVANE_SITE__ = site;
const link = await import('../../client/link/index.ts');
const state = await import('../../client/state/index.ts');
const lines = await import('../../client/state/lines/index.ts');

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

const P = link.ServerPacket;
const WORDS = (
  'the a you of and to in is it with your from orc troll wight ring sword shield gold gems road ' +
  'Bree Rivendell Éowyn Númenor Rhûn Lórien mountain forest river hits misses damage energy ' +
  'experience slain flee north south east west dark cold fire ancient'
).split(' ');
const NAMES = ['Gimrek', 'Mirel', 'Elwing', 'Thalion', 'Ori', 'Nori'];
const HEX = 'ab'.repeat(32);

/**
 * A seeded game log of about `bytes` characters. Of the story lines about one in twelve is a
 * feature line (ravens, signs, deeds, weather, effects, clock sentences, mentions, reactions,
 * encounters) and one in nine belongs to a card sequence: fights with their blows, victories
 * that take back the kill lines, one-line finds, now and then a card table or the forge.
 */
function corpus(seed: number, bytes: number): string {
  const rnd = mulberry32(seed);
  const pick = <T>(list: readonly T[]) => list[Math.floor(rnd() * list.length)];
  const int = (n: number) => Math.floor(rnd() * n);
  const sentence = () => {
    const count = rnd() < 0.05 ? 0 : 4 + int(rnd() < 0.8 ? 10 : 40);
    return Array.from({ length: count }, () => pick(WORDS)).join(' ');
  };
  const story = (...texts: string[]) => texts.map((t) => `${P.WRITE_LINE_PACKET}\n${t}\n`).join('');
  const feature = (): string => {
    const who = pick(NAMES);
    switch (int(14)) {
      case 0: return `TALVANE_RAVENS:${int(5)}`;
      case 1: return `TALVANE_RAVEN:${int(999)}:1700000000:${int(2)}:${who}:${sentence()}`;
      case 2: return `TALVANE_SIGN:${int(50)}:${int(20) - 10}:${int(20) - 10}:${who}:Beware: ${sentence()}`;
      case 3: return `TALVANE_WEATHER:${pick(['rain', 'snow', 'storm', 'mist'])}:0.${1 + int(9)}`;
      case 4: return `TALVANE_FX:${pick(['lightning', 'flash', 'shake:1.5', 'tint:#301020:4'])}`;
      case 5: return `Realm time: ${int(24)}:${String(int(60)).padStart(2, '0')} (Day), Early Spring.`;
      case 6: return 'Season effects: warm days; longer light.';
      case 7: return `TALVANE_MENTION:${who}:1700000000:well met`;
      case 8: return `TALVANE_REACT:m${int(300)}:like:${who}`;
      case 9: return `TALVANE_ORDERS:${who}=Rangers,Ori=Iron Hills`;
      case 10: return `TALVANE_DEED:${int(40)}:2:5:7:10:Wight-bane`;
      case 11: return `TALVANE_GOAL:${int(1000)}:1000:1700300000:0:${who}=40,Ori=12`;
      case 12: return `TALVANE_CLIENT:${who}:web`;
      default: return `TALVANE_ENCOUNTER:ent:60:hoom hrarum ${pick(WORDS)}`;
    }
  };
  const cards = (): string => {
    const r = rnd();
    if (r < 0.6) {
      const blows = Array.from({ length: 2 + int(5) }, () => `You hit the wight for ${int(30)} damage.`);
      const fight = story('TALVANE_CARD|fight|monster|The fight with a Barrow-wight', ...blows, 'TALVANE_CARD_END|gHit twice~bLost 6 energy');
      if (rnd() < 0.5) return fight;
      return fight + story('You killed it.', '', 'You have earned 1,250 experience.', 'TALVANE_CARD|victory|victory|The wight is slain!', 'TALVANE_CARD_END|gLevel 12!~i+1,250 xp|12~40|share');
    }
    if (r < 0.9) return story('TALVANE_CARD_ONE|find|gem|You find a gem|Among the bones|gA gem~i+1 gem|It glitters.', 'You find a gem.');
    if (r < 0.95) return story('TALVANE_FORGE|Sword~1~2|Shield~2~3', 'TALVANE_CARD|find|smithy|The forge', 'Hammer rings on anvil.', 'TALVANE_CARD_END|gSword +1');
    return story('TALVANE_BJ|10h.7c|9s.?|17|?|50|450|play||0|0', 'Your hand: 10 and 7', 'The gambler grins.', 'TALVANE_BJ|10h.7c|9s.9d|17|18|50|450|done|lose|0|0', 'TALVANE_BJ_END');
  };
  const parts: string[] = [];
  let size = 0;
  while (size < bytes) {
    const r = rnd();
    let text: string;
    if (r < 0.7 - FEATURES - CARDS) text = story(sentence());
    else if (r < 0.7 - CARDS) text = story(feature());
    else if (r < 0.7) text = cards();
    else if (r < 0.82) text = `${P.BUTTONS_PACKET}\nLook\nFight\nRiddle\nGames\nEncounter\nForge\nMore\nQuit\n`;
    else if (r < 0.92) text = `${P.CHAT_PACKET}\n(1) - ${pick(NAMES)}: ${sentence()}\n`;
    else text = `${P.ENERGY_PACKET}\n${int(120)}\n120\n2\n${P.GOLD_PACKET}\n${int(977)}\n`;
    parts.push(text);
    size += text.length;
  }
  return parts.join('');
}

const cut = (text: string, size: number) => {
  const pieces: string[] = [];
  for (let at = 0; at < text.length; at += size) pieces.push(text.slice(at, at + size));
  return pieces;
};

const discard = { connect() {}, write() {}, onData() {}, onError() {}, onClose() {} };
const nullStore = { get: () => undefined, set() {}, reset() {} };

function pipeline(routed: boolean) {
  const store = state.createClientStore();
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
    ...(routing ? { routeLine: routing.routeLine } : {}),
  });
  return { store, dispatcher };
}

const variants = {
  reader(pieces: string[]) {
    const reader = new link.PacketReader();
    let packets = 0;
    for (const piece of pieces) packets += reader.push(piece).length;
    return packets;
  },
  unrouted(pieces: string[]) {
    const p = pipeline(false);
    for (const piece of pieces) p.dispatcher.handle(piece);
    return p.store.getState();
  },
  routed(pieces: string[]) {
    const p = pipeline(true);
    for (const piece of pieces) p.dispatcher.handle(piece);
    return p.store.getState();
  },
};

console.debug = () => {};
const text = corpus(20240612, MB * 1024 * 1024);
const pieces = cut(text, PIECE);
const mb = Buffer.byteLength(text) / (1024 * 1024);
const packets = variants.reader(pieces);

// Warm-up, and a check that the router really took the feature lines out of the story.
const final = variants.routed(pieces);
if (final.messages.some((entry) => entry.startsWith('TALVANE_'))) throw new Error('an extension line reached the story');
if (CARDS > 0 && !final.messages.some((entry) => entry.startsWith('\u0001CARD'))) throw new Error('no story card was assembled');
variants.unrouted(pieces);

const names = ['reader', 'unrouted', 'routed'] as const;
const times: Record<(typeof names)[number], number[]> = { reader: [], unrouted: [], routed: [] };
for (let rep = 0; rep < REPS; rep++) {
  // Interleaved, so a noisy moment of the machine hits every variant alike.
  for (const name of names) {
    const t0 = performance.now();
    variants[name](pieces);
    times[name].push(performance.now() - t0);
  }
}
const best = (name: (typeof names)[number]) => Math.min(...times[name]);
console.log(`corpus: ${mb.toFixed(1)} MB, ${packets} packets, pieces of ${PIECE} characters; best of ${REPS} runs after a warm-up`);
console.log('variant                                        MB/s   ns/packet   ratio');
const row = (label: string, name: (typeof names)[number]) => {
  const ratio = best('reader') / best(name);
  console.log(
    `${label.padEnd(44)} ${(mb / (best(name) / 1000)).toFixed(1).padStart(8)} ${((best(name) * 1e6) / packets).toFixed(0).padStart(11)} ${ratio.toFixed(3).padStart(7)}`,
  );
  return ratio;
};
row('reader alone', 'reader');
row('reader → dispatcher → store (no router)', 'unrouted');
const ratio = row('reader → dispatcher → router → story log', 'routed');
console.log(
  ratio >= 0.2
    ? `bar met: with the router ${ratio.toFixed(2)}x the reader alone (at least 0.2x)`
    : `bar missed: with the router ${ratio.toFixed(2)}x the reader alone (needs 0.2x)`,
);
process.exitCode = ratio >= 0.2 ? 0 : 1;
