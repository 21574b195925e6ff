import { readFileSync } from 'node:fs';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ALERTS_KEY, MESSAGES, alertsAvailable, chosenCategories, createAlerts, decodeBase64Url, type AlertsEnv } from './alerts.ts';

const TICKET = 'ab'.repeat(32);
const KEY = 'BAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA';

function memoryStorage(initial: Record<string, string> = {}): Storage {
  const values = new Map(Object.entries(initial));
  return {
    getItem: (k: string) => values.get(k) ?? null,
    setItem: (k: string, v: string) => void values.set(k, v),
    removeItem: (k: string) => void values.delete(k),
  } as unknown as Storage;
}

interface Fake {
  env: AlertsEnv;
  requests: { path: string; body?: unknown }[];
  subscription: { endpoint: string; toJSON(): unknown; unsubscribe: ReturnType<typeof vi.fn> } | null;
  storage: Storage;
}

function fake(
  options: {
    version?: string;
    permission?: string;
    answer?: string;
    keyReply?: [number, unknown];
    subscribeReply?: [number, unknown];
    subscribed?: boolean;
    storage?: Storage;
  } = {},
): Fake {
  const state: Fake = { requests: [], subscription: null, storage: options.storage ?? memoryStorage(), env: null as never };
  const makeSubscription = () => ({
    endpoint: 'https://push.invalid/e/1',
    toJSON: () => ({ endpoint: 'https://push.invalid/e/1', keys: { p256dh: 'x', auth: 'y' } }),
    unsubscribe: vi.fn(async () => {
      state.subscription = null;
      return true;
    }),
  });
  if (options.subscribed) state.subscription = makeSubscription();
  const pushManager = {
    getSubscription: async () => state.subscription,
    subscribe: vi.fn(async () => (state.subscription = makeSubscription())),
  };
  const registration = { pushManager };
  const reply = ([status, body]: [number, unknown]) =>
    ({ ok: status >= 200 && status < 300, status, json: async () => (body === undefined ? Promise.reject(new Error('not JSON')) : body) }) as Response;
  state.env = {
    clientVersion: options.version ?? 'web-5 push weather',
    serviceWorker: {
      register: vi.fn(async () => registration),
      ready: Promise.resolve(registration),
      getRegistration: async () => registration,
    } as unknown as AlertsEnv['serviceWorker'],
    hasPushManager: true,
    notification: { permission: options.permission ?? 'default', requestPermission: async () => options.answer ?? 'granted' },
    fetch: async (path, init) => {
      state.requests.push({ path, body: init?.body ? JSON.parse(String(init.body)) : undefined });
      if (path.endsWith('/key')) return reply(options.keyReply ?? [200, { key: KEY }]);
      if (path.endsWith('/subscribe')) return reply(options.subscribeReply ?? [200, { ok: true }]);
      return reply([200, { ok: true }]);
    },
    storage: () => state.storage,
  };
  return state;
}

describe('alerts: turning them on', () => {
  it.each([
    ['no capability word', { version: 'desktop-1.6.19 weather' }, false, MESSAGES.unavailable],
    ['no ticket', {}, true, MESSAGES.noTicket],
    ['permission refused', { answer: 'denied' }, false, MESSAGES.blocked],
    ['the key service failing', { keyReply: [503, { error: 'down' }] as [number, unknown] }, false, MESSAGES.noKey],
    ['a key that does not decode', { keyReply: [200, { key: '***' }] as [number, unknown] }, false, MESSAGES.noKey],
    ['a reply without key', { keyReply: [200, {}] as [number, unknown] }, false, MESSAGES.noKey],
    ['the subscribe call refused with its reason', { subscribeReply: [403, { error: 'Ticket expired.' }] as [number, unknown] }, false, 'Ticket expired.'],
    ['the subscribe call refused without reason', { subscribeReply: [500, undefined] as [number, unknown] }, false, MESSAGES.failed],
  ] as const)('%s fails with its message and stores nothing', async (_what, options, withoutTicket, message) => {
    const f = fake(options);
    const alerts = createAlerts(f.env);
    if (!withoutTicket) alerts.keep(TICKET);
    await expect(alerts.turnAlertsOn(['ravens'])).rejects.toThrow(message);
    expect(f.storage.getItem(ALERTS_KEY)).toBeNull();
    // A subscription made for a record the service refused is taken back.
    expect(f.subscription).toBeNull();
  });

  it('subscribes with the decoded key, tells the service and stores the choice', async () => {
    const f = fake();
    const alerts = createAlerts(f.env);
    alerts.keep(TICKET);
    await alerts.turnAlertsOn(['ravens', 'realm']);
    expect(f.env.serviceWorker!.register).toHaveBeenCalledWith('/web-client/sw.js', { scope: '/web-client/' });
    expect(f.requests.map((r) => r.path)).toEqual(['/web-client/push/key', '/web-client/push/subscribe']);
    expect(f.requests[1].body).toEqual({ ticket: TICKET, subscription: f.subscription!.toJSON(), categories: ['ravens', 'realm'] });
    expect(JSON.parse(f.storage.getItem(ALERTS_KEY)!)).toEqual(['ravens', 'realm']);
  });

  it('keeps an existing subscription when the service refuses an update, and sends [] for no category', async () => {
    const f = fake({ subscribed: true, subscribeReply: [500, {}] });
    const alerts = createAlerts(f.env);
    alerts.keep(TICKET);
    await expect(alerts.turnAlertsOn([])).rejects.toThrow(MESSAGES.failed);
    expect(f.subscription).not.toBeNull();
    expect(f.requests.at(-1)!.body).toMatchObject({ categories: [] });
  });

  it('turning off tells the service, and unsubscribes even when that call fails', async () => {
    const f = fake({ subscribed: true });
    f.env.fetch = async (path) => {
      f.requests.push({ path });
      throw new Error('offline');
    };
    const alerts = createAlerts(f.env);
    const subscription = f.subscription!;
    await alerts.turnAlertsOff();
    expect(f.requests.map((r) => r.path)).toEqual(['/web-client/push/unsubscribe']);
    expect(subscription.unsubscribe).toHaveBeenCalled();
  });
});

describe('alerts: a new ticket', () => {
  it.each([
    ['granted and subscribed', 'granted', true, 1],
    ['granted, no subscription', 'granted', false, 0],
    ['not granted', 'default', true, 0],
  ])('%s: %i refresh requests', async (_what, permission, subscribed, count) => {
    const f = fake({ permission, subscribed, storage: memoryStorage({ [ALERTS_KEY]: '["bounties"]' }) });
    createAlerts(f.env).keep(TICKET);
    await vi.waitFor(() => expect(f.requests.length).toBe(count));
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(f.requests).toHaveLength(count);
    if (count) expect(f.requests[0].body).toMatchObject({ ticket: TICKET, categories: ['bounties'] });
  });

  it('the desktop build only keeps the ticket', async () => {
    const f = fake({ version: 'desktop-1.6.19 passkeys weather', permission: 'granted', subscribed: true });
    const alerts = createAlerts(f.env);
    alerts.keep(TICKET);
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(alerts.pushTicket).toBe(TICKET);
    expect(alertsAvailable(f.env)).toBe(false);
    expect(f.requests).toEqual([]);
    expect(await alerts.currentSubscription()).toBeNull();
  });
});

describe('alerts: stored choice and key', () => {
  it.each([
    [null, ['ravens', 'bounties', 'realm']],
    ['{"ravens":true}', ['ravens', 'bounties', 'realm']],
    ['not json', ['ravens', 'bounties', 'realm']],
    ['[]', []],
    ['["realm","pigeons",3]', ['realm']],
  ])('%j chooses %j', (stored, chosen) => {
    expect(chosenCategories(memoryStorage(stored === null ? {} : { [ALERTS_KEY]: stored }))).toEqual(chosen);
  });

  it.each([
    ['AQID', [1, 2, 3]],
    ['AQI', [1, 2]],
    ['AQI=', [1, 2]],
    ['-_8', [251, 255]],
    ['A', null],
    ['a+b/', null],
    ['', null],
  ])('base64url %j decodes to %j', (text, bytes) => {
    const decoded = decodeBase64Url(text);
    expect(decoded === null ? null : [...decoded]).toEqual(bytes);
  });
});

describe('the alerts service worker', () => {
  type Handler = (event: Record<string, unknown>) => void;
  function worker(clients: { url: string; focus?: () => Promise<unknown> }[] = []) {
    const handlers = new Map<string, Handler>();
    const shown: { title: string; options: Record<string, unknown> }[] = [];
    const opened: string[] = [];
    const self = {
      addEventListener: (type: string, fn: Handler) => handlers.set(type, fn),
      skipWaiting: vi.fn(),
      clients: {
        claim: vi.fn(async () => {}),
        matchAll: vi.fn(async () => clients),
        openWindow: async (url: string) => void opened.push(url),
      },
      registration: { showNotification: async (title: string, options: Record<string, unknown>) => void shown.push({ title, options }) },
    };
    new Function('self', readFileSync('content/public/sw.js', 'utf8'))(self);
    const fire = async (type: string, event: Record<string, unknown>) => {
      let waited: Promise<unknown> = Promise.resolve();
      handlers.get(type)!({ ...event, waitUntil: (p: Promise<unknown>) => (waited = p) });
      await waited;
    };
    return { self, fire, shown, opened };
  }

  const data = (text: string) => ({ json: () => JSON.parse(text), text: () => text });

  it.each([
    ['a full message', data('{"title":"A raven","body":"From Sam","tag":"ravens","category":"ravens"}'), 'A raven', 'From Sam', 'ravens', 'ravens'],
    ['no data', null, 'Talvane', '', 'talvane', ''],
    ['plain text', data('The goal is met'), 'Talvane', 'The goal is met', 'talvane', ''],
    ['JSON null', data('null'), 'Talvane', '', 'talvane', ''],
    ['a JSON array', data('[1,2]'), 'Talvane', '', 'talvane', ''],
    ['a title that is not text', data('{"title":{"x":1},"body":7}'), 'Talvane', '', 'talvane', ''],
  ])('a push with %s shows an alert', async (_what, payload, title, body, tag, category) => {
    const w = worker();
    await w.fire('push', { data: payload });
    expect(w.shown).toEqual([
      { title, options: { body, tag, icon: 'icons/icon-192.png', badge: 'icons/icon-192.png', data: { category } } },
    ]);
  });

  it('installs at once and takes control of open pages', async () => {
    const w = worker();
    await w.fire('install', {});
    await w.fire('activate', {});
    expect(w.self.skipWaiting).toHaveBeenCalled();
    expect(w.self.clients.claim).toHaveBeenCalled();
  });

  it.each([
    ['the game open elsewhere is brought forward', [{ url: 'https://x.invalid/other' }, { url: 'https://x.invalid/web-client/?style=modern' }], 1, []],
    ['with no game window a new one opens', [{ url: 'https://x.invalid/other' }], 0, ['./']],
  ])('a click: %s', async (_what, urls, focused, opened) => {
    const focus = vi.fn(async () => undefined);
    const w = worker(urls.map((c) => ({ ...c, focus })));
    const close = vi.fn();
    await w.fire('notificationclick', { notification: { close } });
    expect(close).toHaveBeenCalled();
    expect(focus).toHaveBeenCalledTimes(focused);
    expect(w.opened).toEqual(opened);
    expect(w.self.clients.matchAll).toHaveBeenCalledWith({ type: 'window', includeUncontrolled: true });
  });
});

afterEach(() => vi.restoreAllMocks());
