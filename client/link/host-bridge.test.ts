import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Window } from 'happy-dom';
import { BRIDGE_GLOBAL, hostBridge, installHostBridge, relayBaseFor, type HostBridge } from './host-bridge.ts';
import { createHostChannel, NoHostError } from './host-channel.ts';
import { FakeHostChannel } from './testing/fake-host-channel.ts';
import { FakeWebSocket } from './testing/fake-websocket.ts';

let win: globalThis.Window;
let channel: FakeHostChannel;
let bridge: HostBridge;

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

function install(extra: Parameters<typeof installHostBridge>[0] = {}): HostBridge {
  return installHostBridge({ window: win, channel, socket: { WebSocket: FakeWebSocket }, ...extra });
}

beforeEach(() => {
  win = new Window({ url: 'http://page.test/' }) as unknown as globalThis.Window;
  channel = new FakeHostChannel();
  FakeWebSocket.reset();
});

afterEach(() => {
  hostBridge(win)?.socket.dispose();
  vi.restoreAllMocks();
});

describe('installation', () => {
  it('subscribes to the leaving event before it becomes global, then reports keep-playing', async () => {
    let globalWhenSubscribing: unknown = 'not subscribed';
    const listen = channel.listen.bind(channel);
    channel.listen = (event, handler) => {
      globalWhenSubscribing = (win as any)[BRIDGE_GLOBAL];
      return listen(event, handler);
    };
    bridge = install();
    expect(globalWhenSubscribing).toBeUndefined();
    expect(hostBridge(win)).toBe(bridge);
    expect(channel.listeners.has('talvane-leaving')).toBe(true);
    expect(channel.calls).toEqual([{ command: 'keep_playing_set', args: { on: true } }]);
  });

  it('installs once per page', () => {
    bridge = install();
    expect(install()).toBe(bridge);
  });

  it('installs an idle-callback stand-in where the web view has none', async () => {
    expect((win as any).requestIdleCallback).toBeUndefined();
    install();
    const deadline = await new Promise<IdleDeadline>((resolve) => (win as any).requestIdleCallback(resolve));
    expect(deadline.didTimeout).toBe(false);
    expect(deadline.timeRemaining()).toBe(0);
    const never = vi.fn();
    (win as any).cancelIdleCallback((win as any).requestIdleCallback(never));
    await flush();
    expect(never).not.toHaveBeenCalled();
  });

  it('keeps the web view\'s own idle callbacks', () => {
    const own = vi.fn();
    (win as any).requestIdleCallback = own;
    install();
    expect((win as any).requestIdleCallback).toBe(own);
  });

  it('runs in a plain browser, where every host call fails', async () => {
    const plain = new Window({ url: 'http://page.test/' }) as unknown as globalThis.Window;
    const b = installHostBridge({ window: plain, socket: { WebSocket: FakeWebSocket } });
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    b.sendActionIndicator();
    b.keepPlaying.status('Frodo');
    b.store.set('settings', { keepPlaying: false });
    b.openExternal('https://example.test/');
    await expect(b.signinKeys.get('main')).rejects.toBeInstanceOf(NoHostError);
    await flush();
    expect(log).toHaveBeenCalledWith('Could not open the link:', expect.any(NoHostError));
    b.socket.dispose();
    expect(createHostChannel(plain).available).toBe(false);
  });
});

describe('store', () => {
  beforeEach(() => {
    bridge = install();
  });

  it('answers the defaults on a fresh installation', () => {
    expect(bridge.store.get('settings')).toEqual({ equipmentIcons: 'modern', realm: 'main' });
    expect(bridge.store.get('accounts')).toEqual([]);
    expect(bridge.store.get('deviceId')).toBeUndefined();
  });

  it('hands out defaults that a caller cannot spoil by changing them', () => {
    bridge.store.get('settings').realm = 'test';
    bridge.store.get('accounts').push('x');
    expect(bridge.store.get('settings').realm).toBe('main');
    expect(bridge.store.get('accounts')).toEqual([]);
  });

  it('keeps values as JSON under talvane.desktop.{key}', () => {
    bridge.store.set('settings', { realm: 'test', keepPlaying: false });
    expect(win.localStorage.getItem('talvane.desktop.settings')).toBe('{"realm":"test","keepPlaying":false}');
    expect(bridge.store.get('settings')).toEqual({ realm: 'test', keepPlaying: false });
  });

  it('reset brings the default back', () => {
    bridge.store.set('accounts', [{ name: 'Frodo' }]);
    bridge.store.reset('accounts');
    expect(win.localStorage.getItem('talvane.desktop.accounts')).toBeNull();
    expect(bridge.store.get('accounts')).toEqual([]);
  });

  it('reads a damaged item as its default without removing it', () => {
    win.localStorage.setItem('talvane.desktop.settings', '{oops');
    expect(bridge.store.get('settings')).toEqual({ equipmentIcons: 'modern', realm: 'main' });
    expect(win.localStorage.getItem('talvane.desktop.settings')).toBe('{oops');
  });

  it('runs on when storage refuses to write', () => {
    vi.spyOn(win.localStorage, 'setItem').mockImplementation(() => {
      throw new Error('QuotaExceededError');
    });
    expect(() => bridge.store.set('deviceId', 'x')).not.toThrow();
  });

  it.each([
    ['no keepPlaying', {}, true],
    ['keepPlaying false', { keepPlaying: false }, false],
    ['keepPlaying true', { keepPlaying: true }, true],
    ['keepPlaying "false"', { keepPlaying: 'false' }, true],
    ['keepPlaying 0', { keepPlaying: 0 }, true],
    ['null settings', null, true],
  ])('a settings write with %s reports on = %s', (_name, settings, on) => {
    channel.calls.length = 0;
    bridge.store.set('settings', settings);
    bridge.store.set('accounts', []);
    expect(channel.calls).toEqual([{ command: 'keep_playing_set', args: { on } }]);
  });

  it('reports the stored keep-playing setting at installation', () => {
    const w = new Window({ url: 'http://page.test/' }) as unknown as globalThis.Window;
    w.localStorage.setItem('talvane.desktop.settings', '{"keepPlaying":false}');
    const c = new FakeHostChannel();
    installHostBridge({ window: w, channel: c, socket: { WebSocket: FakeWebSocket } }).socket.dispose();
    expect(c.calls).toEqual([{ command: 'keep_playing_set', args: { on: false } }]);
  });
});

describe('host members', () => {
  beforeEach(() => {
    bridge = install();
    channel.calls.length = 0;
  });

  it.each([
    ['https://talvane.test/help?x=1', true],
    ['http://talvane.test/', true],
    ['mailto:someone@talvane.test', false],
    ['javascript:alert(1)', false],
    ['file:///etc/passwd', false],
    ['talvane://app/index.html', false],
  ])('openExternal %s opens: %s', (url, opens) => {
    bridge.openExternal(url);
    expect(channel.calls).toEqual(opens ? [{ command: 'shell:open', args: { url: new URL(url).href } }] : []);
  });

  it('openExternal throws on a text that is no URL and logs an opener failure', async () => {
    expect(() => bridge.openExternal('not a url')).toThrow();
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    channel.answers['shell:open'] = () => {
      throw new Error('no browser');
    };
    bridge.openExternal('https://talvane.test/');
    await flush();
    expect(log).toHaveBeenCalledWith('Could not open the link:', expect.objectContaining({ message: 'no browser' }));
  });

  it('sendActionIndicator asks for attention and swallows failures', async () => {
    channel.answers['window:request_attention'] = () => {
      throw new Error('no window');
    };
    bridge.sendActionIndicator();
    await flush();
    expect(channel.calls).toEqual([{ command: 'window:request_attention', args: {} }]);
  });

  it.each([
    ['signinKey.get', (b: HostBridge) => b.signinKey.get('main'), 'signin_key_get', { realm: 'main' }],
    ['signinKey.set', (b: HostBridge) => b.signinKey.set('test', 'k'), 'signin_key_set', { realm: 'test', key: 'k' }],
    ['signinKey.remove', (b: HostBridge) => b.signinKey.remove('main'), 'signin_key_delete', { realm: 'main' }],
    ['signinKeys.get', (b: HostBridge) => b.signinKeys.get('test'), 'signin_keys_get', { realm: 'test' }],
    ['signinKeys.set', (b: HostBridge) => b.signinKeys.set('main', '{}'), 'signin_keys_set', { realm: 'main', doc: '{}' }],
    ['signinKeys.remove', (b: HostBridge) => b.signinKeys.remove('test'), 'signin_keys_delete', { realm: 'test' }],
  ])('%s passes answers and rejections through unchanged', async (_name, call, command, args) => {
    channel.answers[command] = () => 'answer';
    await expect(call(bridge)).resolves.toBe('answer');
    channel.answers[command] = () => {
      throw new Error('Unknown realm x');
    };
    await expect(call(bridge)).rejects.toThrow('Unknown realm x');
    expect(channel.calls).toEqual([
      { command, args },
      { command, args },
    ]);
  });

  it('keepPlaying.status sends the name and ignores failures', async () => {
    channel.answers.tray_status = () => {
      throw new Error('no tray');
    };
    bridge.keepPlaying.status('Frodo');
    bridge.keepPlaying.status(null);
    await flush();
    expect(channel.calls).toEqual([
      { command: 'tray_status', args: { name: 'Frodo' } },
      { command: 'tray_status', args: { name: null } },
    ]);
  });

  it('takes its update members from the updater when one is built in', () => {
    const b = installHostBridge({
      window: new Window({ url: 'http://page.test/' }) as unknown as globalThis.Window,
      channel,
      socket: { WebSocket: FakeWebSocket },
      updates: () => ({
        onUpdateRequired: () => {},
        onUpdateAvailable: () => {},
        canInstallUpdate: () => true,
        installUpdate: async () => {},
      }),
    });
    expect(b.canInstallUpdate?.()).toBe(true);
    expect(bridge.onUpdateAvailable).toBeUndefined();
    b.socket.dispose();
  });
});

describe('leaving answer', () => {
  it('answers leaving_done even when the game socket was never connected', async () => {
    bridge = install();
    channel.emit('talvane-leaving');
    await flush();
    expect(channel.commands().at(-1)).toBe('leaving_done');
  });

  it('leaves the realm first, then answers', async () => {
    vi.useFakeTimers();
    try {
      bridge = install();
      bridge.socket.connect({ host: 'localhost', port: 43302 });
      const ws = FakeWebSocket.last();
      ws.open();
      channel.emit('talvane-leaving');
      await vi.advanceTimersByTimeAsync(0);
      expect(ws.closedWith).toEqual({ code: 4000, reason: 'Leaving' });
      expect(channel.commands()).not.toContain('leaving_done');
      ws.end(4000);
      await vi.advanceTimersByTimeAsync(0);
      expect(channel.commands().at(-1)).toBe('leaving_done');
    } finally {
      vi.useRealTimers();
    }
  });

  it('answers even when leaving fails', async () => {
    bridge = install();
    bridge.socket.leaveGracefully = () => Promise.reject(new Error('stuck'));
    channel.emit('talvane-leaving');
    await flush();
    expect(channel.commands().at(-1)).toBe('leaving_done');
  });

  it('installs even when the host refuses the subscription', () => {
    channel.listenFails = true;
    expect(() => install()).not.toThrow();
  });
});

describe('relay base', () => {
  it.each([
    ['http://127.0.0.1:8043', 'ws://127.0.0.1:8043/web-client/ws/'],
    ['https://talvane.test', 'wss://talvane.test/web-client/ws/'],
  ])('%s → %s', (origin, base) => {
    expect(relayBaseFor(origin)).toBe(base);
  });

  it('points the bridge\'s socket at the game web site', () => {
    bridge = install({ relayBase: undefined });
    bridge.socket.connect({ host: 'localhost', port: 43302 });
    const url = new URL(FakeWebSocket.last().url);
    expect(url.origin + url.pathname).toBe('ws://127.0.0.1:8043/web-client/ws/main');
  });
});
