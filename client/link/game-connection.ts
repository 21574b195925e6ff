import { Protocol, clientFeatures, type RealmId } from './constants.ts';
import { basicFingerprint, deviceFingerprint, isFingerprint } from './fingerprint.ts';
import type { GameSocket } from './game-socket.ts';
import type { Arrival } from './paced-data.ts';
import type { BridgeStore } from './host-bridge.ts';

export type Answer = string | number;

/** What the connection needs from the state above it: the dialogs and the character. */
export interface ConnectionScreen {
  openDialog(kind: string, data: unknown): void;
  currentDialog(): string | null;
  clearCharacter(): void;
}

/** The realm-restart logic's part in the handshake. */
export interface HandshakeResume {
  handshakeSeen(): void;
  /** The pass to resume with, when the restart logic is resuming and holds one. */
  resumePass(): string | null;
}

export interface GameConnectionOptions {
  socket: Pick<GameSocket, 'connect' | 'write' | 'onData' | 'onError' | 'onClose'>;
  store: BridgeStore;
  screen: ConnectionScreen;
  realmHosts?: Readonly<Record<RealmId, string>>;
  /** The page address, for its `realm` parameter. */
  pageUrl?: () => string;
  /** Where the staff flag lives; by default the page's local storage. */
  localStorage?: () => Storage | null;
  fingerprint?: () => Promise<string>;
  /** The sign-in key the key store keeps for a realm; absent when there is no key store. */
  signinKey?: (realm: RealmId) => Promise<string | null>;
  resume?: HandshakeResume;
  /** Waits for the browser's next idle moment, but no longer than the given time. */
  idle?: (maxWaitMs: number) => Promise<void>;
  clientVersion?: string;
  getRandomValues?: (bytes: Uint8Array) => Uint8Array;
}

export const HANDSHAKE_IDLE_WAIT_MS = 500;
export const STAFF_FLAG_KEY = 'talvane.realms';

const DEVICE_ID = /^[0-9a-f]{32}$/;
const SIGNIN_KEY = /^[0-9a-f]{64}$/;

// The packets that show the player something new; a long gap between them is what makes a
// ping request worth sending. Flags by packet type: the check runs for every story line.
const GAP_CHECKED: readonly boolean[] = flagsFor([
  Protocol.WRITE_LINE_PACKET,
  Protocol.CLEAR_PACKET,
  Protocol.BUTTONS_PACKET,
  Protocol.FULL_BUTTONS_PACKET,
  Protocol.STRING_DIALOG_PACKET,
  Protocol.PASSWORD_DIALOG_PACKET,
  Protocol.COORDINATES_DIALOG_PACKET,
  Protocol.PLAYER_DIALOG_PACKET,
]);

function flagsFor(types: readonly number[]): boolean[] {
  const flags = new Array<boolean>(Math.max(...types) + 1).fill(false);
  for (const type of types) flags[type] = true;
  return flags;
}

function defaultIdle(maxWaitMs: number): Promise<void> {
  return new Promise((resolve) => {
    let done = false;
    const finish = () => {
      if (done) return;
      done = true;
      clearTimeout(guard);
      resolve();
    };
    const guard = setTimeout(finish, maxWaitMs);
    const request = (globalThis as { requestIdleCallback?: (cb: () => void, o?: { timeout: number }) => number })
      .requestIdleCallback;
    if (typeof request === 'function') request(finish, { timeout: maxWaitMs });
    else setTimeout(finish, 0);
  });
}

function hex(bytes: Uint8Array): string {
  let out = '';
  for (const b of bytes) out += b.toString(16).padStart(2, '0');
  return out;
}

export class GameConnection {
  target: { port: number; host: string } | null = null;
  quiet = false;
  disconnectHandler: () => boolean = () => false;
  switchHandler: () => boolean = () => false;

  private readonly options: GameConnectionOptions;
  private readonly realmHosts: Readonly<Record<RealmId, string>>;
  private deviceIdForPage: string | null = null;
  private lastGapPacketAt: number | null = null;

  constructor(options: GameConnectionOptions) {
    this.options = options;
    this.realmHosts = options.realmHosts ?? Protocol.realm;
  }

  setDisconnectHandler(handler: () => boolean): void {
    this.disconnectHandler = handler;
  }

  setSwitchHandler(handler: () => boolean): void {
    this.switchHandler = handler;
  }

  connect(dataHandler: (data: Arrival) => void): void {
    const { socket, screen } = this.options;
    socket.onData((data) => dataHandler(data));
    socket.onError(() => {
      if (!this.disconnected()) screen.openDialog('connectionFailed', null);
    });
    socket.onClose(() => {
      if (this.disconnected()) return;
      if (screen.currentDialog() === 'connectionClosed') return;
      screen.clearCharacter();
      screen.openDialog('connectionClosed', null);
    });
    this.plannedRealm();
    if (this.target) socket.connect(this.target);
  }

  /** The realm this page plays on, planned once. */
  plannedRealm(): RealmId | null {
    if (!this.target) {
      const staff = this.isStaff();
      if (!staff) this.applyStaffRealmRule();
      const settings = this.options.store.get('settings') as { realm?: unknown } | undefined;
      const stored: RealmId = settings?.realm === 'test' ? 'test' : 'main';
      const chosen: RealmId = this.realmParameter() === 'test' ? 'test' : staff ? stored : 'main';
      this.target = { port: Protocol.PORT, host: this.realmHosts[chosen] };
    }
    return this.realm;
  }

  get realm(): RealmId | null {
    if (!this.target) return null;
    if (this.target.host === this.realmHosts.test) return 'test';
    if (this.target.host === this.realmHosts.main) return 'main';
    return null;
  }

  /** Only staff may keep the test realm as their setting; everyone else goes back to main. */
  applyStaffRealmRule(): void {
    const { store } = this.options;
    const settings = store.get('settings') as Record<string, unknown> | undefined;
    if (settings && typeof settings === 'object' && settings.realm === 'test') {
      store.set('settings', { ...settings, realm: 'main' });
    }
  }

  reconnect(): void {
    if (!this.target) return;
    this.quiet = false;
    this.options.socket.connect(this.target);
  }

  /** Offers a failure or close to the handlers; answers whether one of them took it. */
  disconnected(): boolean {
    if (this.switchHandler() || this.disconnectHandler()) {
      this.quiet = true;
      return true;
    }
    return false;
  }

  write(text: string): void {
    if (!this.quiet) this.options.socket.write(text);
  }

  sendString(text: string): void {
    this.write(`${text}\0`);
  }

  sendResponse(answer: Answer): void {
    this.sendString(Protocol.C_RESPONSE_PACKET + field(String(answer)));
  }

  sendCancel(): void {
    console.debug('Send Cancel');
    this.write(Protocol.C_CANCEL_PACKET);
  }

  sendChat(text: string): void {
    this.sendString(Protocol.C_CHAT_PACKET + field(text));
  }

  sendExamine(name: string): void {
    this.sendString(Protocol.C_EXAMINE_PACKET + field(name));
  }

  sendScoreboard(position: number): void {
    this.sendString(Protocol.C_SCOREBOARD_PACKET + String(position));
  }

  sendPing(): void {
    console.debug('Send Ping');
    this.write(Protocol.C_PING_PACKET);
  }

  sendPingRequest(milliseconds: number): void {
    console.debug('Send Ping Request', milliseconds);
    this.write(Protocol.C_PING_REQUEST_PACKET);
    this.sendResponse(milliseconds);
  }

  sendPong(): void {
    console.debug('Send Pong');
    this.write(Protocol.C_PONG_PACKET);
  }

  /** Answers the realm's pings; says whether the packet was one. */
  replyToPing(type: number): boolean {
    if (type === Protocol.PING_PACKET) {
      this.sendPing();
      return true;
    }
    if (type === Protocol.TIMED_PING_PACKET) {
      this.sendPong();
      return true;
    }
    return false;
  }

  /**
   * Runs before a packet is handled: a long quiet spell before new story asks for a ping.
   * `now` is when the packet arrived; the packets of one piece of text share one reading of
   * the clock, which costs more than the rest of the check.
   */
  checkPingGap(type: number, now: number = Date.now()): void {
    if (GAP_CHECKED[type] !== true) return;
    if (this.lastGapPacketAt !== null) {
      const gap = now - this.lastGapPacketAt;
      if (gap >= Protocol.pingTimeout) this.sendPingRequest(gap);
    }
    this.lastGapPacketAt = now;
  }

  /** The client's answer to the realm's handshake packet. */
  async sendHandshakeAnswer(): Promise<void> {
    const o = this.options;
    o.resume?.handshakeSeen();
    await (o.idle ?? defaultIdle)(HANDSHAKE_IDLE_WAIT_MS);
    const realm = this.plannedRealm();
    const [fingerprint, signinKey] = await Promise.all([
      (o.fingerprint ?? deviceFingerprint)().then(
        (value) => (isFingerprint(value) ? value : basicFingerprint()),
        () => basicFingerprint(),
      ),
      realm && o.signinKey ? o.signinKey(realm).catch(() => null) : Promise.resolve(null),
    ]);
    const version = o.clientVersion ?? Protocol.clientVersion;
    const features = clientFeatures(version);
    const responses: string[] = [
      Protocol.betaClientName,
      Protocol.betaVersion,
      version,
      String(parseInt(fingerprint.slice(0, 6), 16)),
      fingerprint,
      String(Date.now()),
    ];
    if (features.has('resume')) {
      const pass = o.resume?.resumePass() ?? null;
      responses.push(pass ? `TALVANE_RESUME_WITH:${pass}` : '');
    }
    if (features.has('device')) {
      const id = this.deviceId();
      responses.push(id ? `TALVANE_DEVICE:${id}` : '');
    }
    if (features.has('stay')) {
      responses.push(typeof signinKey === 'string' && SIGNIN_KEY.test(signinKey) ? `TALVANE_SIGNIN_WITH:${signinKey}` : '');
    }
    for (const response of responses) this.sendResponse(response);
  }

  /** The device id kept in the bridge's store, made (once per page) when it is missing or damaged. */
  deviceId(): string | null {
    if (this.deviceIdForPage) return this.deviceIdForPage;
    const { store } = this.options;
    let stored: unknown;
    try {
      stored = store.get('deviceId');
    } catch {
      stored = undefined;
    }
    if (typeof stored === 'string' && DEVICE_ID.test(stored)) {
      this.deviceIdForPage = stored;
      return stored;
    }
    const random = this.options.getRandomValues ?? ((bytes: Uint8Array) => globalThis.crypto?.getRandomValues(bytes));
    let id: string;
    try {
      const bytes = random(new Uint8Array(16));
      if (!bytes) return null;
      id = hex(bytes);
    } catch {
      return null; // no cryptographic source: send no device id rather than a guessable one
    }
    this.deviceIdForPage = id;
    try {
      store.set('deviceId', id);
    } catch {
      // ignored: the id still serves this page
    }
    return id;
  }

  private isStaff(): boolean {
    try {
      const storage = this.options.localStorage ? this.options.localStorage() : globalThis.localStorage;
      return storage?.getItem(STAFF_FLAG_KEY) === 'staff';
    } catch {
      return false;
    }
  }

  private realmParameter(): string | null {
    try {
      const href = this.options.pageUrl ? this.options.pageUrl() : globalThis.location.href;
      return new URL(href).searchParams.get('realm');
    } catch {
      return null;
    }
  }
}

export type AnswerRecorder = (answer: Answer) => void;

let answerRoute: { connection: GameConnection; record?: AnswerRecorder } | null = null;

/** Names the page's connection and the automatic sign-in that records every answer. */
export function routeAnswers(connection: GameConnection, record?: AnswerRecorder): void {
  answerRoute = { connection, record };
}

/** How buttons, the compass and dialogs answer the realm. */
export function sendAnswer(answer: Answer): void {
  if (!answerRoute) {
    console.error('No game connection to answer through.');
    return;
  }
  try {
    answerRoute.record?.(answer);
  } catch (error) {
    console.error('Could not record the answer:', error);
  }
  answerRoute.connection.sendResponse(answer);
}

// NUL ends a field on the wire: one inside a text (pasted into chat, a raven, a report or a
// question's answer) would close the field early and the realm would read the rest as further
// packets.
function field(text: string): string {
  return text.includes('\0') ? text.replace(/\0/g, '') : text;
}
