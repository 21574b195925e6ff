import { createServer, type Server, type Socket } from 'node:net';
import { S, packet, type ClientPacket } from '../protocol.ts';
import { storyChunks } from '../stream.ts';
import { Adventure } from './adventure.ts';
import { ConnectionGone, RealmConnection } from './connection.ts';
import { keepFaults } from './keep-faults.ts';
import { World } from './world.ts';

/** One step of a scripted realm: send text, wait for a client packet, pause, or end the game. */
export type ScriptStep =
  | { send: string | Buffer }
  | { expect: { code: number; field?: string | RegExp }; timeoutMs?: number }
  | { wait: number }
  | { close: true };

export type Scenario =
  | 'adventure'
  | { script: ScriptStep[] }
  /** A seeded story stream of about `bytes` bytes at full speed, then a normal end of game. */
  | { story: { seed: number; bytes: number } };

export interface RealmServerOptions {
  port: number;
  /** Loopback addresses to listen on; the first decides the port when `port` is 0. */
  hosts?: string[];
  scenario?: Scenario;
  world?: World;
  log?: (msg: string) => void;
}

/**
 * The realm: a TCP server on loopback speaking the game's protocol, one game per connection.
 * Listens on IPv4 and IPv6 loopback on the same port.
 */
export class RealmServer {
  readonly world: World;
  scenario: Scenario;
  readonly connections = new Set<RealmConnection>();
  private readonly games = new Map<RealmConnection, Adventure>();
  private servers: Server[] = [];
  private nextId = 1;
  private downUntil = 0;
  private connectionWaiters: ((c: RealmConnection) => void)[] = [];
  port = 0;

  constructor(private readonly opts: RealmServerOptions) {
    this.world = opts.world ?? new World();
    this.scenario = opts.scenario ?? 'adventure';
    keepFaults(this.world).restart = (seconds, downMs) => this.restart(seconds, downMs);
  }

  private log(msg: string): void {
    this.opts.log?.(msg);
  }

  async listen(): Promise<number> {
    const hosts = this.opts.hosts ?? ['127.0.0.1', '::1'];
    let port = this.opts.port;
    for (const host of hosts) {
      const server = createServer((s) => this.accept(s));
      try {
        await new Promise<void>((resolve, reject) => {
          server.once('error', reject);
          server.listen({ port, host, exclusive: true }, () => resolve());
        });
      } catch (err) {
        // A machine without IPv6 loopback still gets a working realm on IPv4.
        if (host === '::1' && (err as NodeJS.ErrnoException).code === 'EADDRNOTAVAIL') continue;
        await this.close();
        throw err;
      }
      port = (server.address() as { port: number }).port;
      this.servers.push(server);
    }
    this.port = port;
    return port;
  }

  private accept(socket: Socket): void {
    socket.setNoDelay(true);
    if (Date.now() < this.downUntil) {
      // a restarting realm is not there: the peer sees the connection reset at once
      socket.resetAndDestroy();
      return;
    }
    const conn = new RealmConnection(this.nextId++, socket);
    this.connections.add(conn);
    conn.onClose(() => {
      this.connections.delete(conn);
      this.games.delete(conn);
    });
    const waiters = this.connectionWaiters;
    this.connectionWaiters = [];
    for (const w of waiters) w(conn);
    void this.play(conn);
  }

  private async play(conn: RealmConnection): Promise<void> {
    const scenario = this.scenario;
    try {
      if (scenario === 'adventure') {
        const game = new Adventure(conn, this.world, (m) => this.log(`realm #${conn.id}: ${m}`));
        this.games.set(conn, game);
        await game.run();
      } else if ('story' in scenario) {
        for (const chunk of storyChunks(scenario.story.seed, scenario.story.bytes)) await conn.writeDrained(chunk);
        conn.write(packet(S.CLOSE_CONNECTION));
        conn.end();
      } else {
        await runScript(conn, scenario.script);
      }
    } catch (err) {
      if (!(err instanceof ConnectionGone)) {
        console.error(`realm #${conn.id}: scenario failed:`, err);
        conn.destroy();
      }
    }
  }

  /** Resolves with the next game connection that the realm accepts. */
  nextConnection(): Promise<RealmConnection> {
    return new Promise((resolve) => this.connectionWaiters.push(resolve));
  }

  /**
   * Announces a restart to every game: characters in the realm get a resume pass and the restart
   * line, every game ends, and new connections are refused for `downMs`.
   */
  restart(seconds: number, downMs: number): void {
    this.downUntil = Date.now() + downMs;
    for (const conn of this.connections) {
      const game = this.games.get(conn);
      if (game) game.restart(seconds);
      else {
        conn.write(packet(S.SHUTDOWN));
        conn.end();
      }
    }
  }

  /** Ends a restart's down time at once. */
  comeBack(): void {
    this.downUntil = 0;
  }

  /** Sends a seeded story of about `bytes` bytes to every open game, as fast as each reads. */
  async streamStory(bytes: number, seed = 1): Promise<void> {
    await Promise.all(
      [...this.connections].map(async (conn) => {
        for (const chunk of storyChunks(seed, bytes)) await conn.writeDrained(chunk);
      }),
    );
  }

  async close(): Promise<void> {
    for (const conn of this.connections) conn.destroy();
    await Promise.all(this.servers.map((s) => new Promise<void>((r) => s.close(() => r()))));
    this.servers = [];
  }
}

function matches(p: ClientPacket, want: { code: number; field?: string | RegExp }): boolean {
  if (p.code !== want.code) return false;
  if (want.field === undefined) return true;
  return typeof want.field === 'string' ? p.field === want.field : want.field.test(p.field ?? '');
}

async function runScript(conn: RealmConnection, steps: ScriptStep[]): Promise<void> {
  conn.isFlow = () => true;
  for (const step of steps) {
    if ('send' in step) conn.write(step.send);
    else if ('wait' in step) {
      // A client that leaves ends the wait: a long one would otherwise hold the process open
      // after the simulator has closed.
      const left = await new Promise<boolean>((resolve) => {
        const timer = setTimeout(() => resolve(false), step.wait);
        conn.onClose(() => {
          clearTimeout(timer);
          resolve(true);
        });
      });
      if (left) return;
    }
    else if ('expect' in step) await conn.next((p) => matches(p, step.expect), step.timeoutMs ?? 30_000);
    else {
      conn.write(packet(S.CLOSE_CONNECTION));
      conn.end();
      return;
    }
  }
}
