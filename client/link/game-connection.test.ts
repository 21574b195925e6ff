import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { GameConnection, routeAnswers, sendAnswer, type GameConnectionOptions } from './game-connection.ts';
import type { BridgeStore } from './host-bridge.ts';
import { Protocol } from './constants.ts';
import { ScoreboardPager } from './scoreboard-pager.ts';
import { UpdateNotifier } from './update-notifier.ts';
import { arrivalText } from './paced-data.ts';

const HOSTS = { main: 'main.realm.test', test: 'test.realm.test' };
const FINGERPRINT = '0a1b2cdeadbeefdeadbeefdeadbeef00';
const DEVICE = '00112233445566778899aabbccddeeff';
const KEY = 'f'.repeat(64);

class FakeSocket {
  writes: string[] = [];
  connects: Array<{ host: string; port: number }> = [];
  data?: (text: string) => void;
  error?: () => void;
  close?: () => void;
  connect(target: { host: string; port: number }) {
    this.connects.push(target);
  }
  write(text: string) {
    this.writes.push(text);
  }
  onData(cb: (text: string) => void) {
    this.data = cb;
  }
  onError(cb: () => void) {
    this.error = cb;
  }
  onClose(cb: () => void) {
    this.close = cb;
  }
}

function memoryStore(initial: Record<string, unknown> = {}): BridgeStore & { values: Record<string, unknown> } {
  const values: Record<string, unknown> = { ...initial };
  return {
    values,
    get: (key) => (key in values ? values[key] : key === 'settings' ? { equipmentIcons: 'modern', realm: 'main' } : undefined),
    set: (key, value) => {
      values[key] = value;
    },
    reset: (key) => {
      delete values[key];
    },
  };
}

function fakeScreen() {
  const log: string[] = [];
  let current: string | null = null;
  return {
    log,
    openDialog(kind: string) {
      current = kind;
      log.push(kind);
    },
    currentDialog: () => current,
    clearCharacter: () => log.push('CLEAR_CHARACTER'),
  };
}

let socket: FakeSocket;
let screen: ReturnType<typeof fakeScreen>;
let staff: string | null;

function makeConnection(options: Partial<GameConnectionOptions> = {}) {
  return new GameConnection({
    socket,
    store: memoryStore(),
    screen,
    realmHosts: HOSTS,
    pageUrl: () => 'http://page.test/',
    localStorage: () => ({ getItem: () => staff }) as unknown as Storage,
    fingerprint: async () => FINGERPRINT,
    idle: async () => {},
    ...options,
  });
}

beforeEach(() => {
  socket = new FakeSocket();
  screen = fakeScreen();
  staff = null;
  vi.spyOn(console, 'debug').mockImplementation(() => {});
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('planning the realm', () => {
  it.each([
    ['nothing set', '', null, 'main', 'main', 'main'],
    ['stored test without the staff flag', '', null, 'test', 'main', 'main'],
    ['stored test for staff', '', 'staff', 'test', 'test', 'test'],
    ['page parameter without the flag', '?realm=test', null, 'main', 'test', 'main'],
    ['page parameter overrides a stored main', '?realm=test', 'staff', 'main', 'test', 'main'],
    ['page parameter with stored test, no flag', '?realm=test', null, 'test', 'test', 'main'],
    ['another flag value is not staff', '', 'yes', 'test', 'main', 'main'],
    ['a parameter other than test', '?realm=main', 'staff', 'test', 'test', 'test'],
  ])('%s', (_name, query, flag, storedRealm, chosen, storedAfter) => {
    staff = flag;
    const store = memoryStore({ settings: { realm: storedRealm, equipmentIcons: 'legacy' } });
    const c = makeConnection({ store, pageUrl: () => `http://page.test/${query}` });
    expect(c.plannedRealm()).toBe(chosen);
    expect(c.target).toEqual({ port: 43302, host: HOSTS[chosen as 'main' | 'test'] });
    expect(store.values.settings).toEqual({ realm: storedAfter, equipmentIcons: 'legacy' });
  });

  it('plans once per page', () => {
    const store = memoryStore();
    const c = makeConnection({ store });
    expect(c.realm).toBeNull();
    c.plannedRealm();
    staff = 'staff';
    store.set('settings', { realm: 'test' });
    expect(c.plannedRealm()).toBe('main');
  });

  it('reads a storage failure as not staff', () => {
    const store = memoryStore({ settings: { realm: 'test' } });
    const c = makeConnection({
      store,
      localStorage: () => {
        throw new Error('denied');
      },
    });
    expect(c.plannedRealm()).toBe('main');
  });
});

describe('socket notifications', () => {
  it('connects the planned target after registering its callbacks', () => {
    const c = makeConnection();
    const data: string[] = [];
    c.connect((arrival) => data.push(arrivalText(arrival)));
    expect(socket.connects).toEqual([{ host: HOSTS.main, port: 43302 }]);
    socket.data?.('11\nhi\n');
    expect(data).toEqual(['11\nhi\n']);
  });

  it('turns an error into the connection-failed dialog', () => {
    makeConnection().connect(() => {});
    socket.error?.();
    expect(screen.log).toEqual(['connectionFailed']);
  });

  it('turns a close into a cleared character and the connection-closed dialog, once', () => {
    makeConnection().connect(() => {});
    socket.close?.();
    socket.close?.();
    expect(screen.log).toEqual(['CLEAR_CHARACTER', 'connectionClosed']);
  });

  it.each([
    ['switch handler', 'switch'],
    ['disconnect handler', 'disconnect'],
  ])('a %s that claims the failure silences writes until reconnect', (_name, which) => {
    const c = makeConnection();
    const asked: string[] = [];
    c.setSwitchHandler(() => (asked.push('switch'), which === 'switch'));
    c.setDisconnectHandler(() => (asked.push('disconnect'), which === 'disconnect'));
    c.connect(() => {});
    socket.error?.();
    socket.close?.();
    expect(screen.log).toEqual([]);
    expect(asked.slice(0, 2)).toEqual(which === 'switch' ? ['switch', 'switch'] : ['switch', 'disconnect']);
    c.sendChat('dropped');
    expect(socket.writes).toEqual([]);
    c.reconnect();
    expect(socket.connects).toHaveLength(2);
    c.sendChat('sent');
    expect(socket.writes).toEqual(['4\0sent\0']);
  });

  it('reconnect without a target does nothing', () => {
    makeConnection().reconnect();
    expect(socket.connects).toEqual([]);
  });
});

describe('sending', () => {
  it.each<[string, (c: GameConnection) => void, string[]]>([
    ['sendResponse of a number', (c) => c.sendResponse(3), ['1\x003\0']],
    ['sendResponse of text', (c) => c.sendResponse('Gandalf'), ['1\0Gandalf\0']],
    ['sendResponse of the empty answer', (c) => c.sendResponse(''), ['1\0\0']],
    ['sendCancel', (c) => c.sendCancel(), ['2\0']],
    ['sendPing', (c) => c.sendPing(), ['3\0']],
    ['sendChat', (c) => c.sendChat('/ravens'), ['4\0/ravens\0']],
    ['sendExamine', (c) => c.sendExamine('Frodo'), ['5\0Frodo\0']],
    ['sendScoreboard', (c) => c.sendScoreboard(150), ['7\x00150\0']],
    ['sendPong', (c) => c.sendPong(), ['8\0']],
    ['sendPingRequest, two writes', (c) => c.sendPingRequest(7200), ['9\0', '1\x007200\0']],
    ['sendString', (c) => c.sendString('x'), ['x\0']],
    ['sendChat drops a NUL inside the text', (c) => c.sendChat('hi\0' + '5\0Frodo'), ['4\0hi5Frodo\0']],
    ['sendExamine drops a NUL inside the name', (c) => c.sendExamine('Fro\0do'), ['5\0Frodo\0']],
    ['sendResponse drops a NUL inside the answer', (c) => c.sendResponse('a\0b'), ['1\0ab\0']],
  ])('%s', (_name, send, expected) => {
    send(makeConnection());
    expect(socket.writes).toEqual(expected);
  });

  it.each([
    [Protocol.PING_PACKET, ['3\0']],
    [Protocol.TIMED_PING_PACKET, ['8\0']],
    [Protocol.WRITE_LINE_PACKET, []],
  ])('replies to packet %i with %j', (type, writes) => {
    const c = makeConnection();
    expect(c.replyToPing(type)).toBe(writes.length > 0);
    expect(socket.writes).toEqual(writes);
  });

  it('sendAnswer lets the automatic sign-in record the answer, then sends it', () => {
    const c = makeConnection();
    const order: string[] = [];
    socket.write = (text) => order.push(`write ${JSON.stringify(text)}`);
    routeAnswers(c, (answer) => order.push(`record ${answer}`));
    sendAnswer(8);
    expect(order).toEqual(['record 8', `write ${JSON.stringify('1\x008\0')}`]);
  });
});

describe('ping gap check', () => {
  const P = Protocol;
  it.each<[string, Array<[number, number]>, string[]]>([
    ['the first packet only records the time', [[0, P.WRITE_LINE_PACKET]], []],
    ['a gap under 5000 ms', [[0, P.WRITE_LINE_PACKET], [4999, P.BUTTONS_PACKET]], []],
    ['a gap of exactly 5000 ms', [[0, P.WRITE_LINE_PACKET], [5000, P.WRITE_LINE_PACKET]], ['9\0', '1\x005000\0']],
    ['chat and pings neither trigger nor reset', [[0, P.CLEAR_PACKET], [4000, P.CHAT_PACKET], [4500, P.PING_PACKET], [7000, P.PLAYER_DIALOG_PACKET]], ['9\0', '1\x007000\0']],
    ['each checked packet resets the clock', [[0, P.WRITE_LINE_PACKET], [4000, P.STRING_DIALOG_PACKET], [8000, P.FULL_BUTTONS_PACKET]], []],
    ['every listed kind counts', [[0, P.PASSWORD_DIALOG_PACKET], [6000, P.COORDINATES_DIALOG_PACKET]], ['9\0', '1\x006000\0']],
  ])('%s', (_name, packets, writes) => {
    vi.useFakeTimers();
    const start = Date.now();
    const c = makeConnection();
    for (const [at, type] of packets) {
      vi.setSystemTime(start + at);
      c.checkPingGap(type);
    }
    expect(socket.writes).toEqual(writes);
  });

  it('measures the gap from the arrival times it is given, not from the clock', () => {
    vi.useFakeTimers();
    const c = makeConnection();
    c.checkPingGap(Protocol.WRITE_LINE_PACKET, 1_000);
    c.checkPingGap(Protocol.BUTTONS_PACKET, 1_000);
    expect(socket.writes).toEqual([]);
    c.checkPingGap(Protocol.WRITE_LINE_PACKET, 7_500);
    expect(socket.writes).toEqual(['9\0', '1\x006500\0']);
  });
});

describe('handshake answer', () => {
  const NOW = 1_700_000_000_000;
  const head = ['BETA', '1.010', Protocol.clientVersion, String(0x0a1b2c), FINGERPRINT, String(NOW)];
  const expectResponses = (responses: string[]) => expect(socket.writes).toEqual(responses.map((r) => `1\0${r}\0`));

  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(NOW);
  });

  it('sends nine responses in order, byte exact', async () => {
    const resume = { handshakeSeen: vi.fn(), resumePass: () => 'pass-123' };
    const c = makeConnection({ store: memoryStore({ deviceId: DEVICE }), resume, signinKey: async () => KEY });
    await c.sendHandshakeAnswer();
    expect(resume.handshakeSeen).toHaveBeenCalledTimes(1);
    expectResponses([...head, 'TALVANE_RESUME_WITH:pass-123', `TALVANE_DEVICE:${DEVICE}`, `TALVANE_SIGNIN_WITH:${KEY}`]);
  });

  it.each([
    ['no restart logic and no key store', {}],
    ['no pass, an upper-case key', { resume: { handshakeSeen() {}, resumePass: () => null }, signinKey: async () => 'F'.repeat(64) }],
    ['a short key', { signinKey: async () => 'f'.repeat(63) }],
    ['a key store that fails', { signinKey: () => Promise.reject(new Error('locked')) }],
  ])('answers with empty responses in place of what is missing: %s', async (_name, extra) => {
    const c = makeConnection({ store: memoryStore({ deviceId: DEVICE }), ...extra });
    await c.sendHandshakeAnswer();
    expectResponses([...head, '', `TALVANE_DEVICE:${DEVICE}`, '']);
  });

  it('asks the key store for the planned realm', async () => {
    staff = 'staff';
    const signinKey = vi.fn(async () => KEY);
    const c = makeConnection({ store: memoryStore({ settings: { realm: 'test' } }), signinKey });
    await c.sendHandshakeAnswer();
    expect(signinKey).toHaveBeenCalledWith('test');
  });

  it.each([
    ['missing', undefined],
    ['upper case', DEVICE.toUpperCase()],
    ['too short', DEVICE.slice(1)],
    ['not text', 42],
  ])('replaces a %s device id with a new random one, kept for the page and stored', async (_name, stored) => {
    const store = memoryStore(stored === undefined ? {} : { deviceId: stored });
    const c = makeConnection({ store, getRandomValues: (b) => b.fill(0xab) });
    await c.sendHandshakeAnswer();
    const id = 'ab'.repeat(16);
    expect(store.values.deviceId).toBe(id);
    expect(socket.writes[7]).toBe(`1\0TALVANE_DEVICE:${id}\0`);
    store.values.deviceId = 'changed elsewhere';
    expect(c.deviceId()).toBe(id);
  });

  it('sends no device id when there is no random source', async () => {
    const c = makeConnection({
      getRandomValues: () => {
        throw new Error('no crypto');
      },
    });
    await c.sendHandshakeAnswer();
    expect(socket.writes[7]).toBe('1\0\0');
  });

  it('leaves out the answers whose feature words the version lacks', async () => {
    const c = makeConnection({ clientVersion: 'desktop-1.0 device goal', store: memoryStore({ deviceId: DEVICE }) });
    await c.sendHandshakeAnswer();
    expect(socket.writes).toHaveLength(7);
    expect(socket.writes[6]).toBe(`1\0TALVANE_DEVICE:${DEVICE}\0`);
  });

  it.each([
    ['not hexadecimal', 'z'.repeat(32)],
    ['a failure', null],
  ])('stands in a basic fingerprint for %s', async (_name, value) => {
    const c = makeConnection({ fingerprint: () => (value ? Promise.resolve(value) : Promise.reject(new Error('x'))) });
    await c.sendHandshakeAnswer();
    const fp = socket.writes[4].slice(2, -1);
    expect(fp).toMatch(/^[0-9a-f]{32}$/);
    expect(socket.writes[3]).toBe(`1\0${parseInt(fp.slice(0, 6), 16)}\0`);
  });

  it('sends nothing before the idle moment, and waits at most 500 ms for it', async () => {
    vi.useFakeTimers();
    vi.setSystemTime(NOW);
    const requestIdle = vi.fn(); // an idle moment that never comes
    vi.stubGlobal('requestIdleCallback', requestIdle);
    try {
      const c = makeConnection({ idle: undefined });
      let done = false;
      void c.sendHandshakeAnswer().then(() => (done = true));
      await vi.advanceTimersByTimeAsync(499);
      expect(socket.writes).toEqual([]);
      expect(requestIdle).toHaveBeenCalledWith(expect.any(Function), { timeout: 500 });
      await vi.advanceTimersByTimeAsync(1);
      expect(done).toBe(true);
      expect(socket.writes).toHaveLength(9);
    } finally {
      vi.unstubAllGlobals();
    }
  });
});

describe('ScoreboardPager', () => {
  function pager() {
    const c = makeConnection();
    return new ScoreboardPager(c, screen as never);
  }

  it.each([
    ['0', '0'],
    ['30', '0'],
    ['50', '0'],
    ['120', '70'],
    ['not a number', '0'],
    ['-20', '0'],
  ])('prev from position %s asks for %s, never a negative one', (position, asked) => {
    const p = pager();
    p.show(position, []);
    p.prev();
    expect(socket.writes).toEqual([`7\0${asked}\0`]);
  });

  it('shows its page and moves on by 50; clear starts over', () => {
    const opened: unknown[] = [];
    const p = new ScoreboardPager(makeConnection(), { openDialog: (kind, data) => opened.push([kind, data]) });
    p.show(' 100 ', ['a', 'b']);
    expect(opened).toEqual([['scoreboard', { records: ['a', 'b'], start: 100 }]]);
    p.next();
    p.clear();
    p.next();
    expect(socket.writes).toEqual(['7\x00150\0', '7\x0050\0']);
  });
});

describe('UpdateNotifier', () => {
  it('registers nothing where the bridge has no update members', () => {
    const n = new UpdateNotifier({ sendActionIndicator() {} }, screen);
    expect(() => n.connect()).not.toThrow();
    expect(screen.log).toEqual([]);
  });

  it('opens the update dialogs when the bridge calls back', () => {
    let required = () => {};
    let available = () => {};
    const n = new UpdateNotifier(
      {
        sendActionIndicator() {},
        onUpdateRequired: (cb) => (required = cb),
        onUpdateAvailable: (cb) => (available = cb),
      },
      screen,
    );
    n.connect();
    available();
    required();
    expect(screen.log).toEqual(['updateAvailable', 'updateRequired']);
  });

  it.each([
    [true, 0],
    [false, 1],
  ])('asks for attention only without focus (focused: %s)', (focused, calls) => {
    const indicator = vi.fn();
    const doc = { hasFocus: () => focused } as Document;
    new UpdateNotifier({ sendActionIndicator: indicator }, screen, doc).sendActionIndicator();
    expect(indicator).toHaveBeenCalledTimes(calls);
  });
});
