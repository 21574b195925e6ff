// The story road with the real keep-in-play logic (restart resume, away, automatic sign-in with
// no resume record, stuck detector) against the idle stand-ins, same corpus and pieces, reader →
// dispatcher → router → story log → store. The automatic sign-in hears every buttons update and
// the router every restart and away line, so this is where they could cost the story time. Each
// measurement runs in a fresh process, the two taking turns. The bar: the real logic runs at
// least 0.95x as fast as the idle one.
// Run: npx tsx bench/pipeline/keep-in-play.ts [--mb 3] [--rounds 5] [--piece 16384]
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { siteConfig } from '../../tools/site-config.ts';

const args = process.argv.slice(2);
const option = (name: string, fallback: string) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? args[i + 1] : fallback;
};
const MB = Number(option('mb', '3'));
const PIECE = Number(option('piece', '16384'));

type Variant = 'idle' | 'real';

/** The few members of a document the keep-in-play logic touches while nothing is wrong. */
const quietDocument = {
  visibilityState: 'visible',
  addEventListener() {},
  getElementById: () => null,
} as unknown as Document;

async function child(variant: Variant): Promise<void> {
  const site = siteConfig('development');
  (globalThis as Record<string, unknown>).__TALVANE_SITE__ = site;
  const link = await import('../../client/link/index.ts');
  const state = await import('../../client/state/index.ts');
  const lines = await import('../../client/state/lines/index.ts');
  const { storyCorpus } = await import('./story-corpus.ts');
  const text = storyCorpus(20240612, MB * 1024 * 1024, { features: 0.07, cards: 0.03 });
  const pieces: string[] = [];
  for (let at = 0; at < text.length; at += PIECE) pieces.push(text.slice(at, at + PIECE));
  const discard = { connect() {}, write() {}, onData() {}, onError() {}, onClose() {} };
  const nullStore = { get: () => undefined, set() {}, reset() {} };
  const noStorage = () => null;
  console.debug = () => {};
  const play = () => {
    const store = state.createClientStore({});
    const screen = state.storeScreen(store);
    const connection = new link.GameConnection({ socket: discard, store: nullStore, screen });
    const keep =
      variant === 'real'
        ? state.keepInPlay({
            store,
            document: quietDocument,
            sendChat: () => {},
            sendResponse: () => {},
            reload: () => {},
            device: { userAgent: 'desktop' },
            local: noStorage,
            session: noStorage,
          })
        : null;
    const routing = lines.createStoryRouting({
      store,
      siteOrigin: site.origin,
      clientVersion: link.Protocol.clientVersion,
      mention: { chime() {}, flashTitle() {} },
      ...(keep ? { restart: keep.restart, away: keep.away } : {}),
    });
    const dispatcher = state.createPacketDispatcher({
      store,
      connection,
      scoreboard: new link.ScoreboardPager(connection, screen),
      notifier: { sendActionIndicator() {} },
      routeLine: routing.routeLine,
      ...(keep ? { restart: keep.restart, autoSignIn: keep.autoSignIn, stuck: keep.stuck } : {}),
    });
    for (const piece of pieces) dispatcher.handle(piece);
    return store.getState();
  };
  play();
  let best = Infinity;
  for (let run = 0; run < 5; run++) {
    // Processor time, not the clock's: other work on the machine stretches the clock's time.
    const t0 = process.cpuUsage();
    play();
    const spent = process.cpuUsage(t0);
    best = Math.min(best, (spent.user + spent.system) / 1000);
  }
  console.log(JSON.stringify({ ms: best }));
}

if (args[0] === '--child') {
  await child(args[1] as Variant);
} else {
  const ROUNDS = Number(option('rounds', '5'));
  const self = fileURLToPath(import.meta.url);
  const best: Record<Variant, number> = { idle: Infinity, real: Infinity };
  for (let round = 0; round < ROUNDS; round++) {
    const order: Variant[] = round % 2 === 0 ? ['idle', 'real'] : ['real', 'idle'];
    for (const variant of order) {
      const run = spawnSync(process.execPath, ['--import', 'tsx', self, '--child', variant, '--mb', String(MB), '--piece', String(PIECE)], { encoding: 'utf8' });
      if (run.status !== 0) throw new Error(`${variant} failed:\n${run.stderr}`);
      const out = JSON.parse(run.stdout.trim().split('\n').pop()!) as { ms: number };
      best[variant] = Math.min(best[variant], out.ms);
    }
  }
  const speed = best.idle / best.real;
  console.log(`corpus: ${MB} MB; best of ${ROUNDS} fresh processes each`);
  console.log(`idle seams ${best.idle.toFixed(1)} ms, real keep-in-play ${best.real.toFixed(1)} ms`);
  console.log(`real runs at ${speed.toFixed(3)}x the idle speed (bar: at least 0.95x)`);
  if (speed < 0.95) process.exitCode = 1;
}
