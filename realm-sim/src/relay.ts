import type { IncomingMessage } from 'node:http';
import { Socket } from 'node:net';
import type { Duplex } from 'node:stream';
import { WebSocket, WebSocketServer, type RawData } from 'ws';

export type RealmName = 'main' | 'test';

export interface RelayOptions {
  realmPort: number;
  realmHost?: string;
  /** Most lines in one WebSocket message; see bench/relay for how it was chosen. */
  maxLinesPerMessage?: number;
  maxBytesPerMessage?: number;
  /** How long a session without a socket waits for a resume. */
  orphanMs?: number;
  log?: (msg: string) => void;
}

/** Close codes the client does not retry. */
export const CLOSE = { NORMAL: 1000, GOING_AWAY: 1001, SERVER_ERROR: 1011, LEAVING: 4000, SILENT: 4001, GONE: 4004 } as const;

const RELAY_PATH = /^\/web-client\/ws\/(main|test)$/;
const SESSION_ID = /^[A-Za-z0-9-]{1,128}$/;
// Past this, the realm is no longer read until the client catches up: a stalled reader must not
// make the relay hold an unbounded backlog.
const BACKLOG_PAUSE = 8 * 1024 * 1024;
// The socket's own queue: large enough to keep loopback busy, small enough to react to faults.
const SOCKET_HIGH_WATER = 1024 * 1024;

interface Attached {
  ws: WebSocket;
  raw: Duplex;
  blackHoled: boolean;
}

/** Fault settings armed on the relay; cuts are stream offsets that every session honours once. */
export interface RelayFaults {
  cuts: number[];
  refuseResumes: boolean;
  stallUntil: number;
  /** How long a new session waits before it dials the realm (a slow realm or network). */
  realmConnectDelayMs: number;
}

/** One relay session: one realm connection and the bytes the client may still ask for again. */
export class RelaySession {
  /** Realm bytes kept from `base` on; everything before `base` was confirmed by a resume. */
  private chunks: Buffer[] = [];
  private base = 0;
  private cursor = { idx: 0, pos: -1 };
  produced = 0;
  /** Offset up to which the current socket has been given bytes. */
  sent = 0;
  attached: Attached | null = null;
  realmEnded: 'no' | 'normal' | 'error' = 'no';
  cuts: number[];
  sockets = 0;
  private orphanTimer: NodeJS.Timeout | null = null;
  private flushScheduled = false;
  private waitingForSocket = false;
  private stallTimer: NodeJS.Timeout | null = null;

  constructor(
    readonly id: string,
    readonly realm: RealmName,
    readonly tcp: Socket,
    private readonly relay: Relay,
  ) {
    this.cuts = [...relay.faults.cuts].sort((a, b) => a - b);
    tcp.on('data', (b: Buffer) => {
      this.chunks.push(b);
      this.produced += b.length;
      if (this.produced - this.sent > BACKLOG_PAUSE) tcp.pause();
      this.scheduleFlush();
    });
  }

  get kept(): number {
    return this.produced - this.base;
  }

  scheduleFlush(): void {
    if (this.flushScheduled) return;
    this.flushScheduled = true;
    setImmediate(() => {
      this.flushScheduled = false;
      this.flush();
    });
  }

  /** The bytes [from, from + max) of the stream, as far as they have been produced. */
  private slice(from: number, max: number): Buffer {
    const parts: Buffer[] = [];
    // start from the chunk the last read ended in: reads move forward through the kept bytes
    let i = 0;
    let pos = this.base;
    if (this.cursor.pos >= this.base && this.cursor.pos <= from && this.cursor.idx < this.chunks.length) {
      i = this.cursor.idx;
      pos = this.cursor.pos;
    }
    let need = Math.min(max, this.produced - from);
    for (; i < this.chunks.length; i++) {
      const c = this.chunks[i];
      if (need <= 0) break;
      const end = pos + c.length;
      if (end > from) {
        this.cursor = { idx: i, pos };
        const start = Math.max(0, from - pos);
        const piece = c.subarray(start, Math.min(c.length, start + need));
        parts.push(piece);
        need -= piece.length;
      }
      pos = end;
    }
    return parts.length === 1 ? parts[0] : Buffer.concat(parts);
  }

  /** Forgets bytes before `offset`: the client has confirmed them. */
  private confirm(offset: number): void {
    this.cursor = { idx: 0, pos: -1 };
    while (this.chunks.length > 0 && this.base + this.chunks[0].length <= offset) {
      this.base += this.chunks[0].length;
      this.chunks.shift();
    }
  }

  private nextMessage(): Buffer {
    const opts = this.relay.options;
    const maxLines = opts.maxLinesPerMessage;
    // a window sized to the line budget, so small batches do not copy a large span per message
    let data = this.slice(this.sent, Math.min(opts.maxBytesPerMessage, Math.max(4096, 256 * maxLines)));
    let seen = 0;
    for (let i = data.indexOf(10); i >= 0; i = data.indexOf(10, i + 1)) {
      if (++seen === maxLines) {
        data = data.subarray(0, i + 1);
        break;
      }
    }
    const cut = this.cuts[0];
    if (cut !== undefined && cut > this.sent && cut < this.sent + data.length) data = data.subarray(0, cut - this.sent);
    return data;
  }

  flush(): void {
    const a = this.attached;
    if (!a || a.blackHoled || a.ws.readyState !== WebSocket.OPEN || this.waitingForSocket) return;
    if (Date.now() < this.relay.faults.stallUntil) {
      if (!this.stallTimer) {
        this.stallTimer = setTimeout(() => {
          this.stallTimer = null;
          this.flush();
        }, this.relay.faults.stallUntil - Date.now());
        this.stallTimer.unref();
      }
      return;
    }
    while (this.sent < this.produced) {
      while (this.cuts.length > 0 && this.cuts[0] < this.sent) this.cuts.shift();
      if (this.cuts[0] === this.sent) {
        this.cuts.shift();
        this.cut(a);
        return;
      }
      const msg = this.nextMessage();
      this.sent += msg.length;
      a.ws.send(msg, { binary: true });
      if (a.ws.bufferedAmount > SOCKET_HIGH_WATER) {
        // the raw socket's drain resumes the flush
        this.waitingForSocket = true;
        break;
      }
    }
    if (this.tcp.isPaused() && this.produced - this.sent <= BACKLOG_PAUSE) this.tcp.resume();
    if (this.sent === this.produced && this.realmEnded !== 'no') this.finish();
  }

  /** Mid-frame cut: half a frame of the following bytes reaches the client, then the connection drops. */
  private cut(a: Attached): void {
    this.detach(a);
    const next = this.slice(this.sent, 64);
    const frame = next.length > 0 ? binaryFrame(next) : Buffer.alloc(0);
    a.raw.end(frame.subarray(0, Math.max(1, Math.floor(frame.length / 2))));
    setTimeout(() => a.raw.destroy(), 1000).unref();
    this.relay.log(`relay ${this.id}: cut at byte ${this.sent}`);
  }

  attach(ws: WebSocket, raw: Duplex, from: number): void {
    if (this.orphanTimer) clearTimeout(this.orphanTimer);
    this.orphanTimer = null;
    if (this.attached) {
      const old = this.attached;
      this.detach(old);
      old.ws.terminate();
    }
    this.confirm(from);
    this.sent = from;
    this.sockets++;
    const a: Attached = { ws, raw, blackHoled: false };
    this.attached = a;
    raw.on('drain', () => {
      if (this.waitingForSocket && this.attached === a) {
        this.waitingForSocket = false;
        this.flush();
      }
    });
    ws.on('message', (data: RawData) => {
      if (this.attached !== a || a.blackHoled || this.tcp.destroyed) return;
      this.tcp.write(Array.isArray(data) ? Buffer.concat(data) : Buffer.from(data as ArrayBuffer));
    });
    ws.on('close', (code: number) => {
      if (this.attached !== a) return;
      this.detach(a);
      if (code === CLOSE.LEAVING) this.end('the player left');
    });
    this.flush();
  }

  detach(a: Attached): void {
    if (this.attached !== a) return;
    this.attached = null;
    this.waitingForSocket = false;
    this.orphanTimer = setTimeout(() => this.end('orphaned'), this.relay.options.orphanMs);
    this.orphanTimer.unref();
  }

  blackHole(): void {
    if (this.attached) this.attached.blackHoled = true;
  }

  closeWith(code: number, reason: string): void {
    const a = this.attached;
    if (a) {
      this.detach(a);
      a.ws.close(code, reason);
    }
    const final: number[] = [CLOSE.NORMAL, CLOSE.GOING_AWAY, CLOSE.SERVER_ERROR, CLOSE.GONE, CLOSE.LEAVING];
    if (final.includes(code)) this.end(`closed with ${code}`);
  }

  reset(): void {
    const a = this.attached;
    if (!a) return;
    this.detach(a);
    const raw = a.raw as Socket;
    if (typeof raw.resetAndDestroy === 'function') raw.resetAndDestroy();
    else raw.destroy();
  }

  /** All realm bytes are out: the game is over. */
  private finish(): void {
    const a = this.attached;
    if (!a) return;
    this.detach(a);
    if (this.realmEnded === 'normal') a.ws.close(CLOSE.NORMAL, 'The game is over');
    else a.ws.close(CLOSE.SERVER_ERROR, 'The realm connection was lost');
    // The session stays until the orphan timer ends it: should the close frame be lost, the
    // client's resume still gets the tail and the same ending instead of an unknown session.
  }

  end(why: string): void {
    if (this.orphanTimer) clearTimeout(this.orphanTimer);
    if (this.stallTimer) clearTimeout(this.stallTimer);
    this.orphanTimer = null;
    if (!this.tcp.destroyed) this.tcp.destroy();
    this.chunks = [];
    if (this.relay.sessions.get(this.id) === this) {
      this.relay.sessions.delete(this.id);
      this.relay.log(`relay ${this.id}: ended (${why}) after ${this.produced} bytes`);
    }
  }
}

/** A final, unmasked binary frame as a server writes it. */
export function binaryFrame(data: Buffer): Buffer {
  const n = data.length;
  const head = n < 126 ? Buffer.from([0x82, n]) : n < 65536 ? Buffer.alloc(4) : Buffer.alloc(10);
  if (n >= 126 && n < 65536) {
    head[0] = 0x82;
    head[1] = 126;
    head.writeUInt16BE(n, 2);
  } else if (n >= 65536) {
    head[0] = 0x82;
    head[1] = 127;
    head.writeBigUInt64BE(BigInt(n), 2);
  }
  return Buffer.concat([head, data]);
}

/**
 * The WebSocket relay: one realm connection per session id, resumable from any byte the client
 * confirms, with the faults tests need armed from outside.
 */
export class Relay {
  readonly sessions = new Map<string, RelaySession>();
  readonly options: Required<Omit<RelayOptions, 'log'>> & { log?: (m: string) => void };
  readonly faults: RelayFaults = { cuts: [], refuseResumes: false, stallUntil: 0, realmConnectDelayMs: 0 };
  private readonly wss = new WebSocketServer({ noServer: true, maxPayload: 4 * 1024 * 1024, perMessageDeflate: false });

  constructor(opts: RelayOptions) {
    this.options = {
      realmPort: opts.realmPort,
      realmHost: opts.realmHost ?? '127.0.0.1',
      maxLinesPerMessage: opts.maxLinesPerMessage ?? 1000,
      maxBytesPerMessage: opts.maxBytesPerMessage ?? 256 * 1024,
      orphanMs: opts.orphanMs ?? 600_000,
      log: opts.log,
    };
  }

  log(msg: string): void {
    this.options.log?.(msg);
  }

  /** True when the upgrade was for the relay (answered either way). */
  handleUpgrade(req: IncomingMessage, socket: Duplex, head: Buffer): boolean {
    const url = new URL(req.url ?? '/', 'http://relay.invalid');
    const m = RELAY_PATH.exec(url.pathname);
    if (!m) return false;
    this.wss.handleUpgrade(req, socket, head, (ws) => this.open(ws, socket, m[1] as RealmName, url.searchParams));
    return true;
  }

  private open(ws: WebSocket, raw: Duplex, realm: RealmName, q: URLSearchParams): void {
    const id = q.get('session') ?? '';
    const refuse = (why: string) => {
      this.log(`relay ${id.slice(0, 40) || '-'}: refused: ${why}`);
      ws.close(CLOSE.GONE, why);
    };
    if (!SESSION_ID.test(id)) return refuse('A session id of letters, digits and dashes is required');
    const existing = this.sessions.get(id);
    if (q.get('resume') === '1') {
      if (!existing) return refuse('Unknown session');
      if (existing.realm !== realm) return refuse('The session belongs to the other realm');
      if (this.faults.refuseResumes) return refuse('Resume refused');
      const gotText = q.get('got') ?? '';
      const got = /^\d{1,15}$/.test(gotText) ? Number(gotText) : NaN;
      if (!(got >= 0)) return refuse('got must be a byte count');
      if (got > existing.sent) return refuse(`got ${got} is beyond the ${existing.sent} bytes sent`);
      if (got < existing.produced - existing.kept) return refuse('Those bytes are no longer kept');
      this.log(`relay ${id}: ${realm} resumed at byte ${got}`);
      existing.attach(ws, raw, got);
      return;
    }
    if (existing) return refuse('That session id is already in use');
    const tcp = new Socket();
    tcp.setNoDelay(true);
    const dial = () => tcp.connect({ port: this.options.realmPort, host: this.options.realmHost });
    if (this.faults.realmConnectDelayMs > 0) setTimeout(dial, this.faults.realmConnectDelayMs).unref();
    else dial();
    const session = new RelaySession(id, realm, tcp, this);
    this.sessions.set(id, session);
    let connected = false;
    // The client may write as soon as its socket opens, before the realm has answered our
    // connect: keep those bytes and pass them on first, in order.
    const early: Buffer[] = [];
    const keepEarly = (data: RawData) => early.push(Array.isArray(data) ? Buffer.concat(data) : Buffer.from(data as ArrayBuffer));
    ws.on('message', keepEarly);
    tcp.once('connect', () => {
      connected = true;
      this.log(`relay ${id}: ${realm} opened`);
      ws.off('message', keepEarly);
      for (const chunk of early.splice(0)) tcp.write(chunk);
      session.attach(ws, raw, 0);
    });
    tcp.on('error', () => {});
    tcp.on('close', (hadError) => {
      if (!connected) {
        this.sessions.delete(id);
        this.log(`relay ${id}: ${realm} refused: the realm is not reachable`);
        ws.close(CLOSE.SERVER_ERROR, 'The realm is not reachable');
        return;
      }
      session.realmEnded = hadError ? 'error' : 'normal';
      session.scheduleFlush();
    });
  }

  cutAt(offsets: number[]): void {
    this.faults.cuts = [...offsets].sort((a, b) => a - b);
    for (const s of this.sessions.values()) s.cuts = [...this.faults.cuts];
  }

  /** Holds output for `ms`; 0 releases a stall at once. */
  stall(ms: number): void {
    this.faults.stallUntil = ms > 0 ? Date.now() + ms : 0;
    for (const s of this.sessions.values()) s.scheduleFlush();
  }

  async close(): Promise<void> {
    for (const s of this.sessions.values()) {
      s.attached?.ws.terminate();
      s.end('relay closed');
    }
    await new Promise<void>((r) => this.wss.close(() => r()));
  }
}
