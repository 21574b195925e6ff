// The game link in a real browser against the realm simulator's relay, over real sockets.
import { createHash } from 'node:crypto';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { C, S, packet, startRealmSim, storyChunks, type RealmSim, type Scenario } from '../../../realm-sim/src/index.ts';
import { mulberry32 } from '../../../realm-sim/src/stream.ts';
import { checkHandshake } from '../../../realm-sim/src/realm/handshake.ts';
import { siteConfig } from '../../../tools/site-config.ts';
import { bundleLinkPage, openLinkPage, type LinkBrowser } from './browser.ts';

const HOSTS = siteConfig('development').realmHosts;
const STORY_SEED = 7;
const STORY_BYTES = 10 * 1024 * 1024;

let sim: RealmSim | null = null;
let browser: LinkBrowser | null = null;
let relayLog: string[] = [];

async function start(scenario: Scenario) {
  relayLog = [];
  // The relay reports cuts and resumes on the console; those lines are the evidence we check.
  vi.spyOn(console, 'log').mockImplementation((line: unknown) => void relayLog.push(String(line)));
  sim = await startRealmSim({ httpPort: 0, realmPort: 0, scenario });
  const script = await bundleLinkPage({ ...siteConfig('development'), origin: sim.httpOrigin });
  browser = await openLinkPage(sim.httpOrigin, script);
  return { sim, page: browser.page, relayBase: `${sim.relayUrl('main').replace(/main$/, '')}` };
}

async function until(what: string, check: () => boolean, timeoutMs = 30_000): Promise<void> {
  const end = Date.now() + timeoutMs;
  while (!check()) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

afterEach(async (ctx) => {
  if (ctx.task.result?.state === 'fail') {
    process.stderr.write(`relay:\n${relayLog.slice(-30).join('\n')}\npage:\n${browser?.console.slice(-30).join('\n')}\n`);
  }
  await browser?.close();
  await sim?.close();
  browser = null;
  sim = null;
  vi.restoreAllMocks();
});

describe('game link against the relay in Chromium', () => {
  let expectedSha = '';
  let expectedBytes = 0;
  let storyPackets = 0;

  beforeAll(() => {
    const hash = createHash('sha256');
    for (const chunk of storyChunks(STORY_SEED, STORY_BYTES)) {
      hash.update(chunk);
      expectedBytes += chunk.length;
      for (let i = chunk.indexOf(10); i >= 0; i = chunk.indexOf(10, i + 1)) storyPackets++;
    }
    storyPackets /= 2;
    const end = packet(S.CLOSE_CONNECTION);
    hash.update(end);
    expectedBytes += Buffer.byteLength(end);
    expectedSha = hash.digest('hex');
  });

  it('a 10 MB story cut 200 times arrives byte-exact, every resume asking for exactly what it had', async () => {
    const { sim: s, page, relayBase } = await start({ story: { seed: STORY_SEED, bytes: STORY_BYTES } });
    const rnd = mulberry32(20240611);
    const cuts = new Set<number>();
    while (cuts.size < 200) cuts.add(1 + Math.floor(rnd() * (expectedBytes - 2)));
    const sorted = [...cuts].sort((a, b) => a - b);
    s.faults.cutAt(sorted);

    const result = await page.evaluate(([base, hosts]) => window.linkTest.readStory(base, hosts), [relayBase, HOSTS] as const);

    expect(result.how).toBe('close');
    expect(result.sha256).toBe(expectedSha);
    expect(result.packets).toBe(storyPackets + 1);
    const cutAt = relayLog.flatMap((l) => /cut at byte (\d+)/.exec(l)?.[1] ?? []).map(Number);
    const resumedAt = relayLog.flatMap((l) => /resumed at byte (\d+)/.exec(l)?.[1] ?? []).map(Number);
    expect(cutAt).toEqual(sorted);
    expect(resumedAt).toEqual(sorted);
  });

  it('text written during an outage reaches the realm in order after the resume', async () => {
    const { sim: s, page, relayBase } = await start({
      script: [{ expect: { code: C.RESPONSE, field: 'done' }, timeoutMs: 60_000 }, { close: true }],
    });
    const realmSide = s.nextConnection();
    await page.evaluate(([base, hosts]) => window.linkTest.connect(base, hosts), [relayBase, HOSTS] as const);
    const conn = await realmSide;
    // The relay forwards client text only once its realm connection is up.
    await until('the relay session', () => s.sessions()[0]?.attached != null);
    await page.evaluate(() => window.linkTest.write(['1\0before-1\0', '1\0before-2\0']));
    await until('the first answers', () => conn.received.length === 2);

    s.faults.reset();
    const during = Array.from({ length: 20 }, (_, i) => `1\0during-${i + 1}\0`);
    const queuedWhileDown = await page.evaluate(async (texts) => {
      const banner = () => document.getElementById('talvane-reconnecting');
      while (!banner()) await new Promise((r) => setTimeout(r, 5));
      window.linkTest.write(texts);
      return banner() !== null;
    }, during);
    expect(queuedWhileDown).toBe(true);
    expect(conn.received).toHaveLength(2);

    await page.waitForSelector('#talvane-reconnecting', { state: 'detached' });
    await page.evaluate(() => window.linkTest.write(['1\0after\0', '1\0done\0']));
    await until('the last answer', () => conn.received.some((p) => p.field === 'done'));

    expect(conn.received.map((p) => p.field)).toEqual([
      'before-1',
      'before-2',
      ...during.map((t) => t.slice(2, -1)),
      'after',
      'done',
    ]);
    expect(s.connections().filter((c) => c !== conn)).toEqual([]);
    expect(relayLog.filter((l) => l.includes('resumed at byte'))).toHaveLength(1);
    expect(await page.evaluate(() => document.body.hasAttribute('data-link-error'))).toBe(false);
  });

  it('answers the handshake and the pings through the real bridge and game connection', async () => {
    const { sim: s, page } = await start({
      script: [
        { send: packet(S.HANDSHAKE) },
        { wait: 3000 },
        { send: packet(S.PING) },
        { wait: 300 },
        { send: packet(S.TIMED_PING) },
        { wait: 300 },
        { close: true },
      ],
    });
    const realmSide = s.nextConnection();
    const seen = await page.evaluate((hosts) => window.linkTest.play(hosts), HOSTS);
    const conn = await realmSide;

    const answers = conn.received.slice(0, 9);
    expect(answers.every((p) => p.code === C.RESPONSE)).toBe(true);
    const checked = checkHandshake(answers.map((p) => p.field ?? ''));
    expect(checked).toMatchObject({ ok: true });
    expect(conn.received.slice(9).map((p) => p.code)).toEqual([C.PING, C.PONG]);
    expect(seen).toEqual(['2', '4', '58', '3', 'dialog: closed']);
  });
});

declare global {
  interface Window {
    linkTest: {
      readStory(base: string, hosts: { main: string; test: string }): Promise<{ how: string; packets: number; lastLine: string; sha256: string }>;
      connect(base: string, hosts: { main: string; test: string }): void;
      write(texts: string[]): void;
      play(hosts: { main: string; test: string }): Promise<string[]>;
    };
  }
}
