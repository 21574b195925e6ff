import { readFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { fileURLToPath } from 'node:url';
import { siteConfig } from '../../tools/site-config.ts';
import { RealmServer, type Scenario, type ScriptStep } from './realm/server.ts';
import type { RealmConnection, RecordedPacket } from './realm/connection.ts';
import { World } from './realm/world.ts';
import { featuresOf, type RealmFeatures } from './realm/realm-features.ts';
import { clearKeepFaults, keepFaults, withholdChoices } from './realm/keep-faults.ts';
import { setStatusFault, type StatusFault } from './site/passkey-faults.ts';
import { Relay, RelaySession } from './relay.ts';
import { Site } from './site/site.ts';

/** Down for a day: a realm that does not come back within any client's patience. */
const STAYS_AWAY_MS = 86_400_000;

export type { Scenario, ScriptStep, RealmConnection, RecordedPacket, RelaySession };
export { S, C, packet, line, buttons, clientPacket, ServerPacketReader } from './protocol.ts';
export { storyChunks, storyDigest } from './stream.ts';

export interface RealmSimOptions {
  /** HTTP and WebSocket port; 0 picks a free one. Default: the development site's port. */
  httpPort?: number;
  /** Realm TCP port; 0 picks a free one. Default: the game port. */
  realmPort?: number;
  host?: string;
  /** The built client served at "/"; default build/client. */
  clientDir?: string;
  scenario?: Scenario;
  quiet?: boolean;
  /** Relay batching: most lines per WebSocket message. */
  maxLinesPerMessage?: number;
  orphanMs?: number;
  /** Ravens added to every character's first inbox beyond the usual three (default 0). */
  inboxRavens?: number;
}

export interface RealmSim {
  httpOrigin: string;
  httpPort: number;
  realmPort: number;
  /** ws:// address of the relay for a realm, without query. */
  relayUrl(realm?: 'main' | 'test'): string;
  realm: RealmServer;
  relay: Relay;
  site: Site;
  world: World;
  /** The realm's goal, titles, ledger and sky, with their switches for tests. */
  features: RealmFeatures;
  setScenario(s: Scenario): void;
  /** Game connections the realm accepted, oldest first, with what each client sent. */
  connections(): RealmConnection[];
  nextConnection(): Promise<RealmConnection>;
  /** Everything every connection received from its client, in order. */
  recordings(): RecordedPacket[][];
  sessions(): RelaySession[];
  faults: {
    /** Cuts every session's socket (mid-frame) when its stream reaches each of these offsets. */
    cutAt(offsets: number | number[]): void;
    /** Holds every socket's output for `ms` (0 releases); bytes wait in the relay and follow in order. */
    stall(ms: number): void;
    /** Current sockets stay open but nothing passes either way, until the client gives up on them. */
    blackHole(): void;
    /** Resume attempts are closed with 4004 while on. */
    refuseResumes(on?: boolean): void;
    /** Closes the current sockets with this code; codes the client does not retry also end the session. */
    closeWith(code: number, reason?: string): void;
    /** Current sockets drop without a close frame (TCP reset). */
    reset(): void;
    /** New sessions wait this long before the relay dials the realm (0 dials at once). */
    slowRealmConnect(ms: number): void;
    /**
     * Announces a realm restart: resume pass, restart line, close, `downMs` away, then passes are
     * accepted, unless `refuseResume` (passes refused until cleared) or `staysAway` (the realm
     * does not come back until cleared).
     */
    restart(opts?: { seconds?: number; downMs?: number; refuseResume?: boolean; staysAway?: boolean }): void;
    /** A character away in the background this long is signed out (0: never). */
    awaySignOutMs(ms: number): void;
    /** Games now running stop getting buttons; pings go on. New games play normally. */
    withholdChoices(): void;
    /** How the passkey service's status answers: failing (503, not JSON), hanging, or without a status. */
    passkeyStatus(fault: StatusFault): void;
    /** The timed ping's period for games that start from now on. */
    timedPingMs(ms: number): void;
    /** A character stays in the realm this long after its connection ended. */
    holdCharacterMs(ms: number): void;
    /** Sends about `megabytes` MB of story to every open game at full speed. */
    streamStory(megabytes: number, seed?: number): Promise<void>;
    clear(): void;
  };
  close(): Promise<void>;
}

export function clientVersion(): string {
  const pkg = JSON.parse(readFileSync(fileURLToPath(new URL('../../package.json', import.meta.url)), 'utf8')) as { version: string };
  return pkg.version;
}

export async function startRealmSim(options: RealmSimOptions = {}): Promise<RealmSim> {
  const dev = siteConfig('development');
  const host = options.host ?? '127.0.0.1';
  const log = options.quiet ? () => {} : (m: string) => console.log(m);
  const world = new World();
  const inboxRavens = options.inboxRavens ?? 0;
  if (!Number.isSafeInteger(inboxRavens) || inboxRavens < 0) throw new RangeError(`inboxRavens must be a whole number of at least 0, not ${inboxRavens}`);
  world.extraInboxRavens = inboxRavens;
  const realm = new RealmServer({ port: options.realmPort ?? dev.port, scenario: options.scenario, world, log });
  const realmPort = await realm.listen();
  const relay = new Relay({
    realmPort,
    maxLinesPerMessage: options.maxLinesPerMessage,
    orphanMs: options.orphanMs,
    log,
  });
  let httpOrigin = '';
  const site = new Site({
    world,
    clientDir: options.clientDir ?? fileURLToPath(new URL('../../build/client', import.meta.url)),
    version: clientVersion(),
    origin: () => httpOrigin,
  });
  const http: Server = createServer((req, res) => void site.handle(req, res));
  http.on('upgrade', (req, socket, head) => {
    socket.on('error', () => {});
    if (!relay.handleUpgrade(req, socket, head)) {
      socket.end('HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 0\r\n\r\n');
    }
  });
  const httpPort = options.httpPort ?? Number(new URL(dev.origin).port);
  try {
    await new Promise<void>((resolve, reject) => {
      http.once('error', reject);
      http.listen({ port: httpPort, host, exclusive: true }, () => resolve());
    });
  } catch (err) {
    await realm.close();
    throw err;
  }
  const boundPort = (http.address() as { port: number }).port;
  httpOrigin = `http://${host.includes(':') ? `[${host}]` : host}:${boundPort}`;
  const live = () => [...relay.sessions.values()];
  keepFaults(world).blackHole = () => live().forEach((s) => s.blackHole());

  return {
    httpOrigin,
    httpPort: boundPort,
    realmPort,
    relayUrl: (r = 'main') => `${httpOrigin.replace(/^http/, 'ws')}/web-client/ws/${r}`,
    realm,
    relay,
    site,
    world,
    features: featuresOf(world),
    setScenario: (s) => {
      realm.scenario = s;
    },
    connections: () => [...realm.connections],
    nextConnection: () => realm.nextConnection(),
    recordings: () => [...realm.connections].map((c) => c.received),
    sessions: live,
    faults: {
      cutAt: (o) => relay.cutAt(Array.isArray(o) ? o : [o]),
      stall: (ms) => relay.stall(ms),
      blackHole: () => live().forEach((s) => s.blackHole()),
      refuseResumes: (on = true) => {
        relay.faults.refuseResumes = on;
      },
      closeWith: (code, reason = '') => live().forEach((s) => s.closeWith(code, reason)),
      reset: () => live().forEach((s) => s.reset()),
      slowRealmConnect: (ms) => {
        relay.faults.realmConnectDelayMs = ms;
      },
      restart: ({ seconds = 3, downMs = 3000, refuseResume = false, staysAway = false } = {}) => {
        if (refuseResume) keepFaults(world).refuseResume = true;
        realm.restart(seconds, staysAway ? STAYS_AWAY_MS : downMs);
      },
      awaySignOutMs: (ms) => {
        keepFaults(world).awaySignOutMs = ms;
      },
      withholdChoices: () => withholdChoices(world),
      passkeyStatus: (fault) => setStatusFault(world, fault),
      timedPingMs: (ms) => {
        keepFaults(world).timedPingMs = ms;
      },
      holdCharacterMs: (ms) => {
        keepFaults(world).holdCharacterMs = ms;
      },
      streamStory: (mb, seed = 1) => realm.streamStory(Math.round(mb * 1024 * 1024), seed),
      clear: () => {
        relay.cutAt([]);
        relay.faults.refuseResumes = false;
        relay.faults.stallUntil = 0;
        relay.faults.realmConnectDelayMs = 0;
        clearKeepFaults(world);
        setStatusFault(world, 'none');
        realm.comeBack();
      },
    },
    close: async () => {
      await relay.close();
      await new Promise<void>((r) => {
        http.close(() => r());
        http.closeAllConnections();
      });
      await realm.close();
    },
  };
}
