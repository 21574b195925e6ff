import { Protocol, type RealmId } from './constants.ts';
import { PendingBytes, type Arrival } from './paced-data.ts';

export const RELAY_PATH = '/web-client/ws/';
export const GIVE_UP_AFTER_MS = 600000;
export const FIRST_BACKOFF_MS = 1000;
export const BACKOFF_CEILING_MS = 15000;
export const SILENCE_LIMIT_MS = 150000;
export const SILENCE_CHECK_PERIOD_MS = 30000;
export const DEFAULT_LEAVE_WAIT_MS = 700;
export const LEAVING_CLOSE = { code: 4000, reason: 'Leaving' } as const;
export const SILENT_CLOSE = { code: 4001, reason: 'Silent' } as const;
export const BANNER_ID = 'talvane-reconnecting';

// Closes after which another attempt cannot help: the relay says the session is gone (4004),
// it is going away (1001) or it failed internally (1011).
const GIVE_UP_CODES: ReadonlySet<number> = new Set([4004, 1001, 1011]);

const CONNECTING = 0;
const OPEN = 1;

export interface GameTarget {
  host: string;
  port: number;
}

/** The part of the platform WebSocket this transport uses; tests hand in a fake. */
export interface RelayWebSocket {
  readonly readyState: number;
  binaryType: string;
  send(data: string): void;
  close(code?: number, reason?: string): void;
  addEventListener(type: 'open' | 'message' | 'close' | 'error', listener: (event: any) => void): void;
  removeEventListener(type: 'open' | 'message' | 'close' | 'error', listener: (event: any) => void): void;
}

export type RelayWebSocketFactory = new (url: string) => RelayWebSocket;

export interface GameSocket {
  connect(target: GameTarget): void;
  write(text: string): void;
  /** Text, or a binary message's bytes to decode in turn (with `arrivalText`, or paced). */
  onData(callback: (data: Arrival) => void): void;
  onError(callback: () => void): void;
  onClose(callback: () => void): void;
  /** Leaves the realm: settles once the socket has closed or the wait has run out. */
  leaveGracefully(waitMs?: number): Promise<void>;
  /** Stops the watchdog and removes the page listeners (tests; a page never needs it). */
  dispose(): void;
}

export interface GameSocketOptions {
  /** Where the relay lives; by default the relay path on the page's own origin. */
  baseUrl?: () => string | URL;
  realmHosts?: Readonly<Record<RealmId, string>>;
  window?: Window;
  WebSocket?: RelayWebSocketFactory;
}

export function makeSessionId(cryptoSource: Crypto | undefined = globalThis.crypto): string {
  if (cryptoSource && typeof cryptoSource.randomUUID === 'function') return cryptoSource.randomUUID();
  let id = '';
  if (cryptoSource && typeof cryptoSource.getRandomValues === 'function') {
    const bytes = cryptoSource.getRandomValues(new Uint8Array(16));
    for (const b of bytes) id += b.toString(16).padStart(2, '0');
    return id;
  }
  for (let i = 0; i < 32; i++) id += Math.floor(Math.random() * 16).toString(16);
  return id;
}

/** Bytes of the text's UTF-8 encoding, counted without encoding it. */
export function utf8Length(text: string): number {
  let bytes = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c < 0x80) bytes += 1;
    else if (c < 0x800) bytes += 2;
    else if (c >= 0xd800 && c <= 0xdbff && i + 1 < text.length) {
      const next = text.charCodeAt(i + 1);
      if (next >= 0xdc00 && next <= 0xdfff) {
        bytes += 4;
        i++;
      } else bytes += 3;
    } else bytes += 3; // includes lone surrogates, which travel as U+FFFD
  }
  return bytes;
}

function isArrayBuffer(value: unknown): value is ArrayBuffer {
  return value instanceof ArrayBuffer || Object.prototype.toString.call(value) === '[object ArrayBuffer]';
}

function closeQuietly(ws: RelayWebSocket, close: { code: number; reason: string }): void {
  try {
    ws.close(close.code, close.reason);
  } catch {
    // The socket is abandoned either way.
  }
}

const BANNER_STYLE: Record<string, string> = {
  position: 'fixed',
  top: '10px',
  left: '50%',
  transform: 'translateX(-50%)',
  'z-index': '2000',
  background: 'rgba(20, 22, 32, 0.95)',
  color: '#e8d7a8',
  border: '1px solid rgba(217, 176, 77, 0.6)',
  'border-radius': '999px',
  padding: '6px 16px',
  font: '14px Georgia, serif',
  'box-shadow': '0 2px 10px rgba(0,0,0,0.5)',
};

class RelayGameSocket implements GameSocket {
  private readonly win: Window;
  private readonly WS: RelayWebSocketFactory;
  private readonly baseUrl: () => string | URL;
  private readonly realmHosts: Readonly<Record<RealmId, string>>;

  private current: RelayWebSocket | null = null;
  private realmPath: RealmId | null = null;
  private sessionId = makeSessionId();
  private connectCount = 0;
  private hasOpened = false;
  private errorReported = false;
  /** Start of the running reconnect episode, or null when none is running. */
  private reconnectStartedAt: number | null = null;
  private reconnectTimer: ReturnType<typeof setTimeout> | undefined;
  private backoff = FIRST_BACKOFF_MS;
  private queue: string[] = [];
  private bytesReceived = 0;
  private lastActivity = Date.now();
  private dataCallback: ((data: Arrival) => void) | null = null;
  private errorCallback: (() => void) | null = null;
  private closeCallback: (() => void) | null = null;
  private decoder = new TextDecoder('utf-8');

  private readonly watchdog: ReturnType<typeof setInterval>;
  private readonly detachPageEvents: () => void;

  constructor(options: GameSocketOptions) {
    this.win = options.window ?? window;
    this.WS = options.WebSocket ?? (this.win as unknown as { WebSocket: RelayWebSocketFactory }).WebSocket;
    this.baseUrl = options.baseUrl ?? (() => new URL(RELAY_PATH, this.win.location.href));
    this.realmHosts = options.realmHosts ?? Protocol.realm;
    this.watchdog = setInterval(() => this.checkSilence(), SILENCE_CHECK_PERIOD_MS);
    this.detachPageEvents = this.listenToPage();
  }

  connect(target: GameTarget): void {
    const host = target?.host;
    const port = target?.port;
    const realm: RealmId | null =
      host === this.realmHosts.main ? 'main' : host === this.realmHosts.test ? 'test' : null;
    if (realm === null || port !== Protocol.PORT) {
      console.error(`Unsupported game server ${host}:${port}`);
      this.reportError();
      return;
    }
    if (this.connectCount++ > 0) {
      this.cancelReconnectTimer();
      this.endEpisode();
      this.queue = [];
      const old = this.detach();
      if (old && (old.readyState === OPEN || old.readyState === CONNECTING)) closeQuietly(old, LEAVING_CLOSE);
      this.sessionId = makeSessionId();
      this.hasOpened = false;
    }
    this.errorReported = false;
    this.realmPath = realm;
    // A new session is a new byte stream: a character left half-decoded by the old one must
    // not be glued to the first bytes of the new one.
    this.decoder = new TextDecoder('utf-8');
    this.openSocket(false);
  }

  write(text: string): void {
    const ws = this.current;
    if (ws && ws.readyState === CONNECTING) {
      this.queue.push(text);
      return;
    }
    if (!ws || ws.readyState !== OPEN) {
      if (this.reconnectStartedAt !== null) {
        this.queue.push(text);
        return;
      }
      console.error('Cannot send game data before the WebSocket is connected.');
      this.reportError();
      return;
    }
    ws.send(text);
  }

  onData(callback: (data: Arrival) => void): void {
    this.dataCallback = callback;
  }

  onError(callback: () => void): void {
    this.errorCallback = callback;
  }

  onClose(callback: () => void): void {
    this.closeCallback = callback;
  }

  leaveGracefully(waitMs: number = DEFAULT_LEAVE_WAIT_MS): Promise<void> {
    this.cancelReconnectTimer();
    this.reconnectStartedAt = null;
    const ws = this.detach();
    if (!ws || (ws.readyState !== OPEN && ws.readyState !== CONNECTING)) return Promise.resolve();
    return new Promise<void>((resolve) => {
      let timer: ReturnType<typeof setTimeout> | undefined;
      const settle = () => {
        clearTimeout(timer);
        ws.removeEventListener('close', settle);
        resolve();
      };
      ws.addEventListener('close', settle);
      timer = setTimeout(settle, waitMs);
      try {
        ws.close(LEAVING_CLOSE.code, LEAVING_CLOSE.reason);
      } catch {
        settle();
      }
    });
  }

  dispose(): void {
    clearInterval(this.watchdog);
    this.detachPageEvents();
    this.cancelReconnectTimer();
    const ws = this.detach();
    if (ws && (ws.readyState === OPEN || ws.readyState === CONNECTING)) closeQuietly(ws, LEAVING_CLOSE);
    this.hideBanner();
  }

  private relayUrl(resuming: boolean, realm: RealmId): string {
    const pageSecure = new URL(this.win.location.href).protocol === 'https:';
    let base = new URL(String(this.baseUrl()), this.win.location.href);
    if (base.protocol === 'http:' || base.protocol === 'https:') {
      const scheme = pageSecure || base.protocol === 'https:' ? 'wss:' : 'ws:';
      base = new URL(scheme + base.href.slice(base.protocol.length));
    } else if (pageSecure && base.protocol !== 'wss:') {
      throw new Error('Secure pages require a secure WebSocket URL.');
    }
    const url = new URL(realm, base);
    const query = new URLSearchParams();
    query.set('session', this.sessionId);
    if (resuming) {
      query.set('resume', '1');
      query.set('got', String(this.bytesReceived));
    } else {
      this.bytesReceived = 0;
    }
    url.search = query.toString();
    return url.href;
  }

  private openSocket(resuming: boolean): void {
    const realm = this.realmPath;
    if (realm === null) return;
    let ws: RelayWebSocket;
    try {
      ws = new this.WS(this.relayUrl(resuming, realm));
    } catch (error) {
      console.error('Could not open the game WebSocket:', error);
      if (resuming) this.scheduleReconnect();
      else this.reportError();
      return;
    }
    // An attempt still under way would resume the same session beside the new one; the relay
    // must only ever see one of them.
    const previous = this.detach();
    if (previous && (previous.readyState === CONNECTING || previous.readyState === OPEN)) {
      closeQuietly(previous, SILENT_CLOSE);
    }
    this.current = ws;
    this.lastActivity = Date.now();
    ws.binaryType = 'arraybuffer';
    ws.addEventListener('open', () => this.handleOpen(ws));
    ws.addEventListener('message', (event: MessageEvent) => this.handleMessage(ws, event));
    ws.addEventListener('close', (event: CloseEvent) => this.handleClose(ws, event));
  }

  private handleOpen(ws: RelayWebSocket): void {
    if (ws !== this.current) return;
    this.hasOpened = true;
    if (this.reconnectStartedAt !== null) this.endEpisode();
    while (this.queue.length > 0 && ws.readyState === OPEN) ws.send(this.queue.shift() as string);
  }

  private handleMessage(ws: RelayWebSocket, event: MessageEvent): void {
    if (ws !== this.current) return;
    this.lastActivity = Date.now();
    const data: unknown = event.data;
    if (typeof data === 'string') {
      this.bytesReceived += utf8Length(data);
      this.dataCallback?.(data);
    } else if (isArrayBuffer(data)) {
      this.bytesReceived += data.byteLength;
      if (data.byteLength > 0) this.dataCallback?.(new PendingBytes(new Uint8Array(data), this.decoder));
    } else {
      console.error('Received an unsupported WebSocket message type.');
      this.reportError();
    }
  }

  private handleClose(ws: RelayWebSocket, event: CloseEvent): void {
    if (ws !== this.current) return;
    const code = event.code;
    if (code === 1000) {
      this.cancelReconnectTimer();
      this.endEpisode();
      if (!this.errorReported) this.closeCallback?.();
    } else if (GIVE_UP_CODES.has(code)) {
      this.giveUp();
    } else if (this.hasOpened) {
      this.scheduleReconnect();
    } else {
      this.reportError();
    }
  }

  private scheduleReconnect(immediately = false): void {
    const now = Date.now();
    if (this.reconnectStartedAt === null) {
      this.reconnectStartedAt = now;
      this.backoff = FIRST_BACKOFF_MS;
    }
    this.showBanner();
    if (now - this.reconnectStartedAt > GIVE_UP_AFTER_MS) {
      this.giveUp();
      return;
    }
    this.cancelReconnectTimer();
    this.reconnectTimer = setTimeout(
      () => {
        this.reconnectTimer = undefined;
        this.openSocket(true);
      },
      immediately ? 0 : this.backoff,
    );
    this.backoff = Math.min(this.backoff * 2, BACKOFF_CEILING_MS);
  }

  private giveUp(): void {
    this.cancelReconnectTimer();
    this.endEpisode();
    this.reportError();
  }

  private reportError(): void {
    if (this.errorReported) return;
    this.errorReported = true;
    this.errorCallback?.();
  }

  /** Replaces a socket that stays open but has gone quiet; answers whether it did. */
  private checkSilence(): boolean {
    const ws = this.current;
    if (!ws || ws.readyState !== OPEN || !this.hasOpened) return false;
    const now = Date.now();
    if (now - this.lastActivity < SILENCE_LIMIT_MS) return false;
    this.lastActivity = now;
    this.detach();
    closeQuietly(ws, SILENT_CLOSE);
    this.scheduleReconnect(true);
    return true;
  }

  private wake(): void {
    if (this.checkSilence()) return;
    if (this.win.document.visibilityState !== 'visible' || this.reconnectStartedAt === null) return;
    // An attempt already under way is the "at once" attempt; a second one would only race it.
    if (this.current && this.current.readyState === CONNECTING) return;
    this.scheduleReconnect(true);
  }

  private listenToPage(): () => void {
    const win = this.win;
    const doc = win.document;
    const onFocus = () => this.checkSilence();
    const onWake = () => this.wake();
    const onVisibility = () => {
      if (doc.visibilityState === 'visible') this.wake();
    };
    const onPageHide = () => {
      this.cancelReconnectTimer();
      const ws = this.detach();
      if (ws && (ws.readyState === OPEN || ws.readyState === CONNECTING)) closeQuietly(ws, LEAVING_CLOSE);
    };
    win.addEventListener('focus', onFocus);
    win.addEventListener('online', onWake);
    win.addEventListener('pageshow', onWake);
    win.addEventListener('pagehide', onPageHide);
    doc.addEventListener('visibilitychange', onVisibility);
    return () => {
      win.removeEventListener('focus', onFocus);
      win.removeEventListener('online', onWake);
      win.removeEventListener('pageshow', onWake);
      win.removeEventListener('pagehide', onPageHide);
      doc.removeEventListener('visibilitychange', onVisibility);
    };
  }

  private detach(): RelayWebSocket | null {
    const ws = this.current;
    this.current = null;
    return ws;
  }

  private cancelReconnectTimer(): void {
    if (this.reconnectTimer !== undefined) clearTimeout(this.reconnectTimer);
    this.reconnectTimer = undefined;
  }

  private endEpisode(): void {
    this.reconnectStartedAt = null;
    this.hideBanner();
  }

  private showBanner(): void {
    const doc = this.win.document;
    if (doc.getElementById(BANNER_ID) || !doc.body) return;
    const banner = doc.createElement('div');
    banner.id = BANNER_ID;
    banner.setAttribute('role', 'status');
    banner.textContent = 'Reconnecting to the realm…';
    for (const [name, value] of Object.entries(BANNER_STYLE)) banner.style.setProperty(name, value);
    doc.body.appendChild(banner);
  }

  private hideBanner(): void {
    this.win.document.getElementById(BANNER_ID)?.remove();
  }
}

/** Makes the page's game socket. The host bridge makes the one the client uses. */
export function createGameSocket(options: GameSocketOptions = {}): GameSocket {
  return new RelayGameSocket(options);
}
