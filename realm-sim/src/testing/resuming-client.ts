import { randomUUID } from 'node:crypto';
import { WebSocket } from 'ws';
import { ServerPacketReader } from '../protocol.ts';

export interface Closed {
  code: number;
  reason: string;
}

/**
 * A Node stand-in for the game socket: one session id, resumes after any close the client would
 * retry, counts the bytes it received and keeps them, and reads packets from the decoded text.
 */
export class ResumingClient {
  readonly session = randomUUID();
  readonly chunks: Buffer[] = [];
  received = 0;
  resumes = 0;
  readonly closes: Closed[] = [];
  readonly packets: { type: number; args: string[] }[] = [];
  ws: WebSocket | null = null;
  private readonly decoder = new TextDecoder('utf-8', { fatal: true });
  private readonly reader = new ServerPacketReader();
  private listeners: (() => void)[] = [];
  ended: Closed | null = null;
  private hasOpened = false;

  constructor(
    private readonly url: string,
    private readonly opts: { keepBytes?: boolean; readPackets?: boolean; maxResumes?: number; resumeDelayMs?: number } = {},
  ) {}

  start(): this {
    this.open(false);
    return this;
  }

  private open(resume: boolean): void {
    const q = resume ? `?session=${this.session}&resume=1&got=${this.received}` : `?session=${this.session}`;
    const ws = new WebSocket(this.url + q);
    this.ws = ws;
    ws.binaryType = 'nodebuffer';
    ws.on('open', () => {
      this.hasOpened = true;
    });
    ws.on('message', (data: Buffer, isBinary: boolean) => {
      if (this.ws !== ws) return;
      const buf = isBinary ? data : Buffer.from(data.toString(), 'utf8');
      this.received += buf.length;
      if (this.opts.keepBytes !== false) this.chunks.push(buf);
      if (this.opts.readPackets !== false) {
        this.packets.push(...this.reader.push(this.decoder.decode(buf, { stream: true })));
      }
      this.changed();
    });
    ws.on('error', () => {});
    ws.on('close', (code: number, reason: Buffer) => {
      if (this.ws !== ws) return;
      const c = { code, reason: reason.toString() };
      this.closes.push(c);
      const retry = ![1000, 1001, 1011, 4004].includes(code) && this.hasOpened;
      if (retry && this.resumes < (this.opts.maxResumes ?? 1000)) {
        this.resumes++;
        setTimeout(() => this.open(true), this.opts.resumeDelayMs ?? 0);
      } else {
        this.ended = c;
      }
      this.changed();
    });
  }

  send(text: string): void {
    this.ws?.send(text);
  }

  /** Closes as the client does on leaving. */
  leave(): void {
    this.ws?.close(4000, 'Leaving');
  }

  private changed(): void {
    const l = this.listeners;
    this.listeners = [];
    for (const fn of l) fn();
  }

  /** Resolves once `cond` holds, re-checked on every message and close. */
  async until<T>(cond: () => T | undefined | false, timeoutMs = 10_000, what = 'condition'): Promise<T> {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const v = cond();
      if (v) return v;
      if (Date.now() > deadline) throw new Error(`Timed out waiting for ${what}`);
      await new Promise<void>((resolve) => {
        const t = setTimeout(resolve, Math.max(1, deadline - Date.now()));
        this.listeners.push(() => {
          clearTimeout(t);
          resolve();
        });
      });
    }
  }

  whenEnded(timeoutMs = 30_000): Promise<Closed> {
    return this.until(() => this.ended ?? undefined, timeoutMs, 'the end of the session');
  }

  bytes(): Buffer {
    return Buffer.concat(this.chunks);
  }
}
