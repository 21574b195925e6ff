import type { Socket } from 'node:net';
import { ClientPacketParser, S, packet, type ClientPacket } from '../protocol.ts';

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
      const rec: RecordedPacket = { ...ev.packet, at: Date.now() - this.opened };
      this.received.push(rec);
      const w = this.waiters.find((x) => x.pred(ev.packet));
      if (w) {
        this.waiters = this.waiters.filter((x) => x !== w);
        w.resolve(ev.packet);
        continue;
      }
      try {
        this.onPacket(ev.packet);
      } catch (err) {
        console.error(`realm: error handling client packet ${ev.packet.code}:`, err);
      }
    }
  }

  /** Next packet matching `pred` that arrives from now on; rejects when the connection ends. */
  next(pred: (p: ClientPacket) => boolean, timeoutMs = 0, first = false): Promise<ClientPacket> {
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
      if (first) this.waiters.unshift(w);
      else this.waiters.push(w);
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
