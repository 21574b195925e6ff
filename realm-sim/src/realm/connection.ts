import type { Socket } from 'node:net';
import { C, ClientPacketParser, S, packet, type ClientPacket } from '../protocol.ts';

export interface RecordedPacket extends ClientPacket {
  /** Milliseconds since the connection opened: lets a test see the order of answers and pings. */
  at: number;
}

type Waiter = { pred: (p: ClientPacket) => boolean; resolve: (p: ClientPacket) => void };

/**
 * One game connection as the realm sees it: parses the client's packets, answers malformed
 * input with an error packet (the connection survives it), records what the client sent and
 * writes with back-pressure so that a stalled reader cannot make the realm buffer without bound.
 */
export class RealmConnection {
  readonly received: RecordedPacket[] = [];
  readonly opened = Date.now();
  closed = false;
  private readonly parser = new ClientPacketParser();
  private waiters: Waiter[] = [];
  private closeListeners: (() => void)[] = [];
  onPacket: (p: ClientPacket) => void = () => {};
  /**
   * Packets the game reads in order with `next` (answers, by default); they wait in the inbox
   * until read, because several can arrive in one read before the game asks for the next.
   */
  isFlow: (p: ClientPacket) => boolean = (p) => p.code === C.RESPONSE || p.code === C.CANCEL;
  private readonly inbox: ClientPacket[] = [];
  private gapFollows = false;

  constructor(
    readonly id: number,
    private readonly socket: Socket,
  ) {
    socket.on('data', (chunk: Buffer) => this.take(chunk));
    socket.on('error', () => {});
    socket.on('close', () => {
      this.closed = true;
      for (const l of this.closeListeners) l();
      this.closeListeners = [];
    });
  }

  private take(chunk: Buffer): void {
    for (const ev of this.parser.push(chunk)) {
      if ('problem' in ev) {
        const p = ev.problem;
        this.write(
          packet(
            S.ERROR,
            p.kind === 'unknown-code'
              ? `Unknown client packet "${p.text}": it was ignored.`
              : `A client packet of ${p.bytes} bytes is too long: it was ignored.`,
          ),
        );
        continue;
      }
      const p = ev.packet;
      this.received.push({ ...p, at: Date.now() - this.opened });
      if (p.code === C.PING_REQUEST) {
        this.gapFollows = true;
        continue;
      }
      if (p.code === C.RESPONSE && this.gapFollows) {
        // the gap of a ping request travels as a response; it answers no question
        this.gapFollows = false;
        continue;
      }
      const w = this.waiters.find((x) => x.pred(p));
      if (w) {
        this.waiters = this.waiters.filter((x) => x !== w);
        w.resolve(p);
      } else if (this.isFlow(p)) {
        this.inbox.push(p);
      } else {
        try {
          this.onPacket(p);
        } catch (err) {
          console.error(`realm: error handling client packet ${p.code}:`, err);
        }
      }
    }
  }

  /** Next packet matching `pred` that arrives from now on; rejects when the connection ends. */
  next(pred: (p: ClientPacket) => boolean, timeoutMs = 0): Promise<ClientPacket> {
    const i = this.inbox.findIndex(pred);
    if (i >= 0) return Promise.resolve(this.inbox.splice(i, 1)[0]);
    return new Promise((resolve, reject) => {
      if (this.closed) return reject(new ConnectionGone());
      let timer: NodeJS.Timeout | undefined;
      const w: Waiter = {
        pred,
        resolve: (p) => {
          if (timer) clearTimeout(timer);
          resolve(p);
        },
      };
      this.waiters.push(w);
      this.onClose(() => {
        if (timer) clearTimeout(timer);
        reject(new ConnectionGone());
      });
      if (timeoutMs > 0) {
        timer = setTimeout(() => {
          this.waiters = this.waiters.filter((x) => x !== w);
          reject(new Error('Timed out waiting for the client'));
        }, timeoutMs);
      }
    });
  }

  onClose(fn: () => void): void {
    if (this.closed) fn();
    else this.closeListeners.push(fn);
  }

  /** Fire and forget; a gone peer just drops the text. */
  write(text: string | Buffer): boolean {
    if (this.closed || this.socket.destroyed) return false;
    return this.socket.write(text);
  }

  /** Writes and waits until the socket wants more: for long streams. */
  async writeDrained(data: string | Buffer): Promise<void> {
    if (this.write(data)) return;
    if (this.closed) throw new ConnectionGone();
    await new Promise<void>((resolve, reject) => {
      const onDrain = () => {
        this.socket.off('close', onGone);
        resolve();
      };
      const onGone = () => {
        this.socket.off('drain', onDrain);
        reject(new ConnectionGone());
      };
      this.socket.once('drain', onDrain);
      this.socket.once('close', onGone);
    });
  }

  /** Ends the game from the realm's side: the relay turns this into a normal close. */
  end(): void {
    if (!this.socket.destroyed) this.socket.end();
  }

  destroy(): void {
    this.socket.destroy();
  }
}

export class ConnectionGone extends Error {
  constructor() {
    super('The client connection is gone');
  }
}
