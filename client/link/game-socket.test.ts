import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Window } from 'happy-dom';
import { BANNER_ID, createGameSocket, utf8Length, type GameSocket, type GameSocketOptions } from './game-socket.ts';
import { FakeWebSocket } from './testing/fake-websocket.ts';
import { arrivalText } from './paced-data.ts';

const HOSTS = { main: 'main.realm.test', test: 'test.realm.test' };
const MAIN = { host: HOSTS.main, port: 43302 };
const BASE = 'http://relay.test/web-client/ws/';

let socket: GameSocket;
let events: string[];
let data: string[];

function makeSocket(options: GameSocketOptions = {}): GameSocket {
  const s = createGameSocket({
    WebSocket: FakeWebSocket,
    realmHosts: HOSTS,
    baseUrl: () => BASE,
    ...options,
  });
  // Binary messages are decoded when their turn comes; these tests take them at once.
  s.onData((arrival) => data.push(arrivalText(arrival)));
  s.onError(() => events.push('error'));
  s.onClose(() => events.push('close'));
  return s;
}

/** Connects and opens the first socket, as a healthy session starts. */
function openSession(): FakeWebSocket {
  socket.connect(MAIN);
  const ws = FakeWebSocket.last();
  ws.open();
  return ws;
}

const banner = () => document.getElementById(BANNER_ID);

beforeEach(() => {
  vi.useFakeTimers();
  FakeWebSocket.reset();
  events = [];
  data = [];
  socket = makeSocket();
});

afterEach(() => {
  socket.dispose();
  vi.useRealTimers();
  vi.restoreAllMocks();
  document.body.innerHTML = '';
});

describe('relay URLs', () => {
  it('opens a fresh session on the realm path with only the session key', () => {
    socket.connect({ host: HOSTS.test, port: 43302 });
    const url = new URL(FakeWebSocket.last().url);
    expect(url.origin + url.pathname).toBe('ws://relay.test/web-client/ws/test');
    expect([...url.searchParams.keys()]).toEqual(['session']);
    expect(url.searchParams.get('session')).toMatch(/^[0-9a-f-]{32,36}$/);
  });

  it.each([
    ['http page, http base', 'http://page.test/', 'http://relay.test/web-client/ws/', 'ws://relay.test/web-client/ws/main'],
    ['http page, https base', 'http://page.test/', 'https://relay.test/web-client/ws/', 'wss://relay.test/web-client/ws/main'],
    ['https page, http base', 'https://page.test/', 'http://relay.test/web-client/ws/', 'wss://relay.test/web-client/ws/main'],
    ['https page, wss base', 'https://page.test/', 'wss://relay.test/web-client/ws/', 'wss://relay.test/web-client/ws/main'],
    ['page-relative default', 'https://page.test/play/index.html', undefined, 'wss://page.test/web-client/ws/main'],
  ])('%s', (_name, page, base, expected) => {
    const win = new Window({ url: page }) as unknown as globalThis.Window;
    const s = createGameSocket({ WebSocket: FakeWebSocket, realmHosts: HOSTS, window: win, baseUrl: base ? () => base : undefined });
    s.connect(MAIN);
    const url = new URL(FakeWebSocket.last().url);
    expect(url.origin + url.pathname).toBe(expected);
    s.dispose();
  });

  it('refuses a plain WebSocket base on a secure page', () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    const win = new Window({ url: 'https://page.test/' }) as unknown as globalThis.Window;
    const s = createGameSocket({ WebSocket: FakeWebSocket, realmHosts: HOSTS, window: win, baseUrl: () => 'ws://relay.test/web-client/ws/' });
    const onError = vi.fn();
    s.onError(onError);
    s.connect(MAIN);
    expect(FakeWebSocket.instances).toHaveLength(0);
    expect(log).toHaveBeenCalledWith('Could not open the game WebSocket:', expect.objectContaining({ message: 'Secure pages require a secure WebSocket URL.' }));
    expect(onError).toHaveBeenCalledTimes(1);
    s.dispose();
  });

  it.each([
    ['an unknown host', { host: 'elsewhere.test', port: 43302 }],
    ['another port', { host: HOSTS.main, port: 4000 }],
  ])('refuses %s', (_name, target) => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    socket.connect(target);
    expect(FakeWebSocket.instances).toHaveLength(0);
    expect(log).toHaveBeenCalledWith(`Unsupported game server ${target.host}:${target.port}`);
    expect(events).toEqual(['error']);
  });
});

describe('received data', () => {
  it('counts text frames by their UTF-8 length and passes them on unchanged', () => {
    const ws = openSession();
    ws.receive('é');
    ws.receive('11\nok 🐉\n');
    expect(data).toEqual(['é', '11\nok 🐉\n']);
    ws.end(1006);
    vi.advanceTimersByTime(1000);
    expect(FakeWebSocket.last().query.get('got')).toBe(String(2 + 11));
  });

  it('delivers a character split across binary frames whole, with the later frame', () => {
    const ws = openSession();
    const bytes = new TextEncoder().encode('aé'); // 61 C3 A9
    ws.receive(bytes.slice(0, 2).buffer);
    ws.receive(bytes.slice(2).buffer);
    expect(data).toEqual(['a', 'é']);
  });

  it('does not glue a half character of an old session to the next session', () => {
    const ws = openSession();
    ws.receive(new Uint8Array([0x41, 0xe2, 0x82]).buffer); // "A" and two bytes of "€"
    socket.connect(MAIN);
    FakeWebSocket.last().open();
    FakeWebSocket.last().receive(new TextEncoder().encode('B').buffer);
    expect(data).toEqual(['A', 'B']);
  });

  it('reports an unsupported frame kind', () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    openSession().receive(new Blob(['x']));
    expect(log).toHaveBeenCalledWith('Received an unsupported WebSocket message type.');
    expect(events).toEqual(['error']);
  });

  it('ignores every event of a socket that is no longer current', () => {
    const old = openSession();
    socket.connect(MAIN);
    old.receive('stale');
    old.end(1000);
    expect(data).toEqual([]);
    expect(events).toEqual([]);
  });

  it.each([
    ['ascii', 'abc'],
    ['two-byte', 'é'],
    ['three-byte', '€龍'],
    ['surrogate pair', '🐉'],
    ['lone surrogate', '\ud800x'],
  ])('counts %s text exactly as the encoder does', (_name, text) => {
    expect(utf8Length(text)).toBe(new TextEncoder().encode(text).length);
  });
});

describe('close codes', () => {
  it.each([
    [1000, true, ['close'], false],
    [4004, true, ['error'], false],
    [1001, true, ['error'], false],
    [1011, true, ['error'], false],
    [1006, true, [], true],
    [4000, true, [], true],
    [1006, false, ['error'], false],
    [4004, false, ['error'], false],
    [1000, false, ['close'], false],
  ])('close %i (opened: %s)', (code, opened, expectedEvents, reconnects) => {
    socket.connect(MAIN);
    const ws = FakeWebSocket.last();
    if (opened) ws.open();
    ws.end(code);
    expect(events).toEqual(expectedEvents);
    expect(banner() !== null).toBe(reconnects);
    vi.advanceTimersByTime(1000);
    expect(FakeWebSocket.instances.length).toBe(reconnects ? 2 : 1);
  });

  it('runs the error callback at most once per connect, and no close callback after it', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const ws = openSession();
    ws.receive(new Blob(['x']));
    ws.receive(new Blob(['y']));
    socket.write('lost'); // still open: sent, no report
    ws.end(1000);
    expect(events).toEqual(['error']);
    socket.connect(MAIN);
    FakeWebSocket.last().end(1006);
    expect(events).toEqual(['error', 'error']);
  });
});

describe('reconnect episode', () => {
  it('backs off 1000, 2000, 4000, 8000 then 15000 ms, resuming with the bytes received', () => {
    const first = openSession();
    first.receive('12345');
    const session = first.query.get('session');
    first.end(1006);
    expect(banner()?.textContent).toBe('Reconnecting to the realm…');

    const waits: number[] = [];
    let elapsed = 0;
    for (let attempt = 0; attempt < 7; attempt++) {
      const before = FakeWebSocket.instances.length;
      let waited = 0;
      while (FakeWebSocket.instances.length === before) {
        vi.advanceTimersByTime(250);
        waited += 250;
      }
      elapsed += waited;
      waits.push(waited);
      const ws = FakeWebSocket.last();
      expect(ws.query.get('session')).toBe(session);
      expect(ws.query.get('resume')).toBe('1');
      expect(ws.query.get('got')).toBe('5');
      expect([...ws.query.keys()]).toEqual(['session', 'resume', 'got']);
      ws.end(1006);
    }
    expect(waits).toEqual([1000, 2000, 4000, 8000, 15000, 15000, 15000]);
    expect(elapsed).toBeLessThan(600000);
    expect(events).toEqual([]);

    vi.advanceTimersByTime(15000);
    FakeWebSocket.last().open();
    expect(banner()).toBeNull();
  });

  it('starts a new episode at 1000 ms after a successful resume', () => {
    openSession().end(1006);
    vi.advanceTimersByTime(1000);
    FakeWebSocket.last().end(1006);
    vi.advanceTimersByTime(2000);
    FakeWebSocket.last().open();
    FakeWebSocket.last().end(1006);
    vi.advanceTimersByTime(999);
    expect(FakeWebSocket.instances).toHaveLength(3);
    vi.advanceTimersByTime(1);
    expect(FakeWebSocket.instances).toHaveLength(4);
  });

  it('keeps written text in order across connecting, open and an outage', () => {
    socket.connect(MAIN);
    const first = FakeWebSocket.last();
    socket.write('a');
    socket.write('b');
    first.open();
    socket.write('c');
    first.end(1006);
    socket.write('d');
    vi.advanceTimersByTime(1000);
    const second = FakeWebSocket.last();
    socket.write('e');
    second.end(1006);
    socket.write('f');
    vi.advanceTimersByTime(2000);
    const third = FakeWebSocket.last();
    third.open();
    socket.write('g');
    expect(first.sent).toEqual(['a', 'b', 'c']);
    expect(second.sent).toEqual([]);
    expect(third.sent).toEqual(['d', 'e', 'f', 'g']);
  });

  it('gives up once the episode has lasted more than 600000 ms and then drops writes', () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    openSession().end(1006);
    let attempts = 0;
    while (events.length === 0 && attempts < 100) {
      vi.advanceTimersToNextTimer();
      FakeWebSocket.last().end(1006);
      attempts++;
    }
    expect(events).toEqual(['error']);
    // Attempts at 1, 3, 7, 15 s, then every 15 s: the one at 615 s is the first to end more
    // than 600 s into the episode, and the last.
    expect(attempts).toBe(4 + 40);
    expect(banner()).toBeNull();
    vi.advanceTimersByTime(60000);
    const count = FakeWebSocket.instances.length;
    socket.write('too late');
    expect(log).toHaveBeenCalledWith('Cannot send game data before the WebSocket is connected.');
    vi.advanceTimersByTime(60000);
    expect(FakeWebSocket.instances.length).toBe(count);
    expect(events).toEqual(['error']);
  });

  it('retries a resuming socket that cannot even be created', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    let failing = false;
    class FlakySocket extends FakeWebSocket {
      constructor(url: string) {
        if (failing) throw new Error('no network');
        super(url);
      }
    }
    socket.dispose();
    socket = makeSocket({ WebSocket: FlakySocket });
    openSession().end(1006);
    failing = true;
    vi.advanceTimersByTime(1000 + 2000);
    failing = false;
    vi.advanceTimersByTime(4000);
    expect(FakeWebSocket.instances).toHaveLength(2);
    expect(events).toEqual([]);
  });

  it('writes with no socket and no episode are reported and dropped', () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    socket.write('x');
    expect(log).toHaveBeenCalledWith('Cannot send game data before the WebSocket is connected.');
    expect(events).toEqual(['error']);
  });
});

describe('a second connect', () => {
  it('leaves the old session quietly and starts a new one with an empty queue', () => {
    const old = openSession();
    old.end(1006); // an outage with text waiting
    socket.write('queued for the old session');
    const oldAttemptCount = FakeWebSocket.instances.length;
    socket.connect(MAIN);
    expect(banner()).toBeNull();
    const fresh = FakeWebSocket.last();
    expect(FakeWebSocket.instances.length).toBe(oldAttemptCount + 1);
    expect(fresh.query.get('session')).not.toBe(old.query.get('session'));
    expect(fresh.query.has('resume')).toBe(false);
    fresh.open();
    expect(fresh.sent).toEqual([]);
    vi.advanceTimersByTime(20000);
    expect(FakeWebSocket.instances.length).toBe(oldAttemptCount + 1);
    expect(events).toEqual([]);
  });

  it('closes an open old socket with 4000 "Leaving"', () => {
    const old = openSession();
    socket.connect(MAIN);
    expect(old.closedWith).toEqual({ code: 4000, reason: 'Leaving' });
    expect(events).toEqual([]);
  });
});

describe('silence watchdog', () => {
  it('replaces a socket silent for 150000 ms at the next check and resumes at once', () => {
    const ws = openSession();
    vi.advanceTimersByTime(125000);
    ws.receive('still here');
    // Checks run every 30 s; the one at 270 s sees 145 s of silence, the one at 300 s 175 s.
    vi.advanceTimersByTime(299999 - 125000);
    expect(ws.closedWith).toBeNull();
    vi.advanceTimersByTime(1);
    expect(ws.closedWith).toEqual({ code: 4001, reason: 'Silent' });
    expect(banner()).not.toBeNull();
    vi.advanceTimersByTime(1); // a zero-delay timer set inside a timer runs on the next tick
    expect(FakeWebSocket.last()).not.toBe(ws);
    expect(FakeWebSocket.last().query.get('resume')).toBe('1');
    ws.end(4001);
    expect(events).toEqual([]);
  });

  it.each([
    ['focus', () => window.dispatchEvent(new Event('focus'))],
    ['online', () => window.dispatchEvent(new Event('online'))],
    ['visibility', () => document.dispatchEvent(new Event('visibilitychange'))],
  ])('checks at once on %s', (_name, fire) => {
    const ws = openSession();
    vi.setSystemTime(Date.now() + 150000); // time passes without the interval running
    fire();
    expect(ws.closedWith).toEqual({ code: 4001, reason: 'Silent' });
  });

  it('leaves a socket alone that has not yet opened', () => {
    socket.connect(MAIN);
    vi.advanceTimersByTime(300000);
    expect(FakeWebSocket.last().closedWith).toBeNull();
  });
});

describe('page lifecycle', () => {
  function setVisibility(state: 'visible' | 'hidden') {
    Object.defineProperty(document, 'visibilityState', { value: state, configurable: true });
  }
  afterEach(() => setVisibility('visible'));

  it('pagehide closes with 4000 "Leaving", runs no callback and schedules nothing', () => {
    const ws = openSession();
    window.dispatchEvent(new Event('pagehide'));
    expect(ws.closedWith).toEqual({ code: 4000, reason: 'Leaving' });
    ws.end(4000);
    vi.advanceTimersByTime(60000);
    expect(FakeWebSocket.instances).toHaveLength(1);
    expect(events).toEqual([]);
  });

  it('pagehide stops an episode\'s timer without ending it; pageshow resumes at once', () => {
    openSession().end(1006);
    window.dispatchEvent(new Event('pagehide'));
    vi.advanceTimersByTime(60000);
    expect(FakeWebSocket.instances).toHaveLength(1);
    expect(banner()).not.toBeNull();
    window.dispatchEvent(new Event('pageshow'));
    vi.advanceTimersByTime(0);
    expect(FakeWebSocket.instances).toHaveLength(2);
  });

  it.each([
    ['visibilitychange', () => document.dispatchEvent(new Event('visibilitychange'))],
    ['online', () => window.dispatchEvent(new Event('online'))],
    ['pageshow', () => window.dispatchEvent(new Event('pageshow'))],
  ])('%s during an episode attempts at once when visible, not when hidden', (_name, fire) => {
    openSession().end(1006);
    vi.advanceTimersByTime(1000);
    FakeWebSocket.last().end(1006); // now waiting 2000 ms
    setVisibility('hidden');
    fire();
    vi.advanceTimersByTime(10);
    expect(FakeWebSocket.instances).toHaveLength(2);
    setVisibility('visible');
    fire();
    vi.advanceTimersByTime(0);
    expect(FakeWebSocket.instances).toHaveLength(3);
  });

  it('does not start a second attempt beside one that is still connecting', () => {
    openSession().end(1006);
    vi.advanceTimersByTime(1000);
    const attempt = FakeWebSocket.last();
    window.dispatchEvent(new Event('online'));
    vi.advanceTimersByTime(0);
    expect(FakeWebSocket.last()).toBe(attempt);
    expect(attempt.closedWith).toBeNull();
  });
});

describe('leaveGracefully', () => {
  it('settles on the close event', async () => {
    const ws = openSession();
    let settled = false;
    const leaving = socket.leaveGracefully().then(() => (settled = true));
    expect(ws.closedWith).toEqual({ code: 4000, reason: 'Leaving' });
    await Promise.resolve();
    expect(settled).toBe(false);
    ws.end(4000);
    await leaving;
    expect(settled).toBe(true);
    expect(events).toEqual([]);
  });

  it('settles after 700 ms when no close comes', async () => {
    openSession();
    let settled = false;
    void socket.leaveGracefully().then(() => (settled = true));
    await vi.advanceTimersByTimeAsync(699);
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(settled).toBe(true);
  });

  it('settles at once with no socket, and when closing throws', async () => {
    await socket.leaveGracefully();
    const ws = openSession();
    ws.close = () => {
      throw new Error('broken');
    };
    await socket.leaveGracefully(60000);
  });

  it('ends an episode, leaving no attempt behind', async () => {
    openSession().end(1006);
    await socket.leaveGracefully();
    vi.advanceTimersByTime(60000);
    expect(FakeWebSocket.instances).toHaveLength(1);
  });
});

describe('reconnect banner', () => {
  it('has its id, role and look, and appears once', () => {
    openSession().end(1006);
    vi.advanceTimersByTime(1000);
    FakeWebSocket.last().end(1006);
    expect(document.querySelectorAll(`#${BANNER_ID}`)).toHaveLength(1);
    const el = banner() as HTMLElement;
    expect(el.getAttribute('role')).toBe('status');
    expect(el.parentElement).toBe(document.body);
    const s = el.style;
    expect([s.position, s.top, s.left, s.transform, s.zIndex]).toEqual(['fixed', '10px', '50%', 'translateX(-50%)', '2000']);
    expect(s.getPropertyValue('border-radius')).toBe('999px');
    expect(s.padding).toBe('6px 16px');
    expect(s.fontFamily.replace(/"/g, '')).toContain('Georgia');
    expect(s.fontSize).toBe('14px');
  });
});
