import { createHostChannel, type HostChannel } from './host-channel.ts';
import { createGameSocket, RELAY_PATH, type GameSocket, type GameSocketOptions } from './game-socket.ts';
import { site } from './site.ts';

/** The page-global property under which every part of the client finds the bridge. */
export const BRIDGE_GLOBAL = 'talvaneDesktop';
export const STORE_PREFIX = 'talvane.desktop.';

export interface BridgeStore {
  get(key: string): any;
  set(key: string, value: unknown): void;
  reset(key: string): void;
}

export interface SigninKeyMembers {
  get(realm: string): Promise<string | null>;
  set(realm: string, key: string): Promise<unknown>;
  remove(realm: string): Promise<unknown>;
}

export interface SigninKeysMembers {
  get(realm: string): Promise<string | null>;
  set(realm: string, doc: string): Promise<unknown>;
  remove(realm: string): Promise<unknown>;
}

export interface KeepPlayingMembers {
  status(name: string | null): void;
}

export type UpdateProgress = (percent: number | null) => void;

/** The update members; the updater adds them to the bridge when it is built in. */
export interface UpdateMembers {
  onUpdateRequired(callback: () => void): void;
  onUpdateAvailable(callback: () => void): void;
  canInstallUpdate(): boolean;
  installUpdate(progress: UpdateProgress): Promise<void>;
}

export interface HostBridge extends Partial<UpdateMembers> {
  readonly store: BridgeStore;
  readonly socket: GameSocket;
  openExternal(url: string): void;
  sendActionIndicator(): void;
  readonly signinKey: SigninKeyMembers;
  readonly signinKeys: SigninKeysMembers;
  readonly keepPlaying: KeepPlayingMembers;
}

export interface HostBridgeOptions {
  channel?: HostChannel;
  window?: Window;
  /** The relay's base address; by default the game web site's. */
  relayBase?: () => string;
  /** Options for the game socket beyond its base (tests hand in a fake WebSocket). */
  socket?: Omit<GameSocketOptions, 'baseUrl'>;
  /** Adds the update members; absent until the updater is built in. */
  updates?: (channel: HostChannel) => UpdateMembers;
}

/** The relay on the game web site: its origin with the WebSocket scheme, then the relay path. */
export function relayBaseFor(origin: string): string {
  const url = new URL(origin);
  const scheme = url.protocol === 'https:' ? 'wss:' : url.protocol === 'http:' ? 'ws:' : url.protocol;
  return `${scheme}//${url.host}${RELAY_PATH}`;
}

function storeDefault(key: string): unknown {
  if (key === 'settings') return { equipmentIcons: 'modern', realm: 'main' };
  if (key === 'accounts') return [];
  return undefined;
}

function localStore(win: Window, onSettingsWritten: (settings: unknown) => void): BridgeStore {
  // Storage can be missing or refuse writes (quota, privacy modes); the client runs on without it.
  const storage = (): Storage | null => {
    try {
      return win.localStorage;
    } catch {
      return null;
    }
  };
  return {
    get(key) {
      let text: string | null = null;
      try {
        text = storage()?.getItem(STORE_PREFIX + key) ?? null;
      } catch {
        text = null;
      }
      if (text === null) return storeDefault(key);
      try {
        return JSON.parse(text);
      } catch {
        // We only ever write JSON; an unreadable item was damaged elsewhere. Its default is the
        // safest reading, and the item stays for whoever wants to look at it.
        return storeDefault(key);
      }
    },
    set(key, value) {
      try {
        storage()?.setItem(STORE_PREFIX + key, JSON.stringify(value));
      } catch {
        // ignored: see above
      }
      if (key === 'settings') onSettingsWritten(value);
    },
    reset(key) {
      try {
        storage()?.removeItem(STORE_PREFIX + key);
      } catch {
        // ignored: see above
      }
    },
  };
}

function ignore(): void {}

/** Makes the bridge and installs it as the page's global host bridge (once per page). */
export function installHostBridge(options: HostBridgeOptions = {}): HostBridge {
  const win = options.window ?? window;
  const existing = hostBridge(win);
  if (existing) return existing;
  const channel = options.channel ?? createHostChannel(win);

  const reportKeepPlaying = (settings: unknown) => {
    const on = (settings as { keepPlaying?: unknown } | null)?.keepPlaying !== false;
    channel.invoke('keep_playing_set', { on }).catch(ignore);
  };

  const relayBase = options.relayBase ?? (() => relayBaseFor(site.origin));
  const socket = createGameSocket({ ...options.socket, window: win, baseUrl: relayBase });

  const bridge: HostBridge = {
    store: localStore(win, reportKeepPlaying),
    socket,
    openExternal(url: string) {
      const parsed = new URL(url);
      if (parsed.protocol !== 'http:' && parsed.protocol !== 'https:') return;
      channel.invoke('shell:open', { url: parsed.href }).catch((error: unknown) => {
        console.error('Could not open the link:', error);
      });
    },
    sendActionIndicator() {
      channel.invoke('window:request_attention', {}).catch(ignore);
    },
    signinKey: {
      get: (realm) => channel.invoke<string | null>('signin_key_get', { realm }),
      set: (realm, key) => channel.invoke('signin_key_set', { realm, key }),
      remove: (realm) => channel.invoke('signin_key_delete', { realm }),
    },
    signinKeys: {
      get: (realm) => channel.invoke<string | null>('signin_keys_get', { realm }),
      set: (realm, doc) => channel.invoke('signin_keys_set', { realm, doc }),
      remove: (realm) => channel.invoke('signin_keys_delete', { realm }),
    },
    keepPlaying: {
      status(name) {
        channel.invoke('tray_status', { name }).catch(ignore);
      },
    },
    ...(options.updates ? options.updates(channel) : {}),
  };

  // The host waits for our answer before it quits; leave the realm first, then answer whatever
  // happened, so the host never has to sit out its time limit.
  const onLeaving = () => {
    Promise.resolve()
      .then(() => socket.leaveGracefully())
      .catch(ignore)
      .then(() => channel.invoke('leaving_done'))
      .catch(ignore);
  };
  try {
    channel.listen('talvane-leaving', onLeaving).catch(ignore);
  } catch {
    // no host events in this page
  }

  Object.defineProperty(win, BRIDGE_GLOBAL, { value: bridge, configurable: true, enumerable: false, writable: false });

  reportKeepPlaying(bridge.store.get('settings'));

  installIdleCallbackReplacement(win);
  return bridge;
}

/** The page's host bridge, once installed. */
export function hostBridge(win: Window = window): HostBridge | undefined {
  return (win as unknown as Record<string, HostBridge | undefined>)[BRIDGE_GLOBAL];
}

interface IdleWindow {
  requestIdleCallback?: (callback: IdleRequestCallback, options?: IdleRequestOptions) => number;
  cancelIdleCallback?: (handle: number) => void;
}

/** Web views without idle callbacks get a stand-in that runs the callback on the next turn. */
export function installIdleCallbackReplacement(win: Window): void {
  const idle = win as unknown as IdleWindow;
  if (typeof idle.requestIdleCallback === 'function') return;
  idle.requestIdleCallback = (callback: IdleRequestCallback) =>
    setTimeout(() => callback({ didTimeout: false, timeRemaining: () => 0 }), 0) as unknown as number;
  idle.cancelIdleCallback = (handle: number) => clearTimeout(handle);
}
