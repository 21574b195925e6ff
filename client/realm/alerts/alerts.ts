// Alerts: system notifications through the Push and Notifications APIs, where the page's build
// and the web view offer them. The desktop build's version string lacks the capability word, so
// there nothing here ever asks for permission, registers a worker or sends a request.
import { hasClientFeature } from '../../link/index.ts';

export const alertCategories = [
  { id: 'ravens', label: 'Ravens', detail: 'when someone sends you a raven' },
  { id: 'bounties', label: 'Bounties', detail: 'when a bounty you posted is claimed' },
  { id: 'realm', label: 'The realm', detail: 'when the weekly realm goal is met' },
] as const;

export type AlertCategory = (typeof alertCategories)[number]['id'];

export const ALERTS_KEY = 'talvane.alerts';
export const WORKER_PATH = '/web-client/sw.js';
export const WORKER_SCOPE = '/web-client/';

export const MESSAGES = Object.freeze({
  unavailable: 'This browser cannot show alerts. On iPhone and iPad, add Talvane to your Home Screen first.',
  noTicket: 'Log in to the game first, then turn alerts on.',
  blocked: 'Alerts are blocked for this site. Allow notifications in your browser settings.',
  noKey: 'Alerts are not available right now.',
  failed: 'Alerts could not be set up. Try again later.',
});

/** What alerts use of the page; tests hand in fakes. */
export interface AlertsEnv {
  clientVersion: string;
  serviceWorker?: Pick<ServiceWorkerContainer, 'register' | 'ready' | 'getRegistration'>;
  hasPushManager: boolean;
  notification?: { readonly permission: string; requestPermission(): Promise<string> };
  fetch: (input: string, init?: RequestInit) => Promise<Response>;
  storage: () => Storage | null;
}

export function pageAlertsEnv(clientVersion: string): AlertsEnv {
  const g = globalThis as unknown as Record<string, unknown>;
  const nav = g.navigator as Navigator | undefined;
  const notification = g.Notification as AlertsEnv['notification'] | undefined;
  return {
    clientVersion,
    serviceWorker: nav && 'serviceWorker' in nav ? nav.serviceWorker : undefined,
    hasPushManager: typeof g.PushManager !== 'undefined',
    notification,
    fetch: (input, init) => globalThis.fetch(input, init),
    storage: () => {
      try {
        return globalThis.localStorage;
      } catch {
        return null;
      }
    },
  };
}

export function alertsAvailable(env: AlertsEnv): boolean {
  return hasClientFeature('push', env.clientVersion) && env.serviceWorker !== undefined && env.hasPushManager && env.notification !== undefined;
}

const CATEGORY_IDS: readonly string[] = alertCategories.map((c) => c.id);

/** The stored choice; anything but an array counts as every category chosen. */
export function chosenCategories(storage: Storage | null): string[] {
  let value: unknown;
  try {
    const text = storage?.getItem(ALERTS_KEY);
    value = text === null || text === undefined ? undefined : JSON.parse(text);
  } catch {
    value = undefined;
  }
  if (!Array.isArray(value)) return [...CATEGORY_IDS];
  return value.filter((id): id is string => typeof id === 'string' && CATEGORY_IDS.includes(id));
}

/** RFC 4648 base64url, padding optional; null when it does not decode. */
export function decodeBase64Url(text: string): Uint8Array | null {
  const plain = text.replace(/=+$/, '');
  if (plain === '' || !/^[A-Za-z0-9_-]*$/.test(plain) || plain.length % 4 === 1) return null;
  try {
    const binary = atob(plain.replace(/-/g, '+').replace(/_/g, '/') + '='.repeat((4 - (plain.length % 4)) % 4));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  } catch {
    return null;
  }
}

class AlertsError extends Error {}

export interface Alerts {
  /** The router's push-token line: keep the ticket and bring the push service's record up to date. */
  keep(ticket: string): void;
  readonly pushTicket: string | null;
  available(): boolean;
  currentSubscription(): Promise<PushSubscription | null>;
  postPushAction(action: string, body: unknown): Promise<unknown>;
  turnAlertsOn(categories: readonly string[]): Promise<void>;
  turnAlertsOff(): Promise<void>;
}

export function createAlerts(env: AlertsEnv): Alerts {
  let ticket: string | null = null;
  const available = () => alertsAvailable(env);

  const currentSubscription = async (): Promise<PushSubscription | null> => {
    if (!available() || !env.serviceWorker) return null;
    const registration = await env.serviceWorker.getRegistration(WORKER_SCOPE);
    return (await registration?.pushManager.getSubscription()) ?? null;
  };

  const postPushAction = async (action: string, body: unknown): Promise<unknown> => {
    const reply = await env.fetch(`/web-client/push/${action}`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify(body),
    });
    let data: unknown = {};
    try {
      data = await reply.json();
    } catch {
      data = {};
    }
    if (!reply.ok) {
      const error = typeof data === 'object' && data !== null ? (data as { error?: unknown }).error : undefined;
      throw new AlertsError(typeof error === 'string' && error !== '' ? error : MESSAGES.failed);
    }
    return data;
  };

  const pushKey = async (): Promise<Uint8Array> => {
    let key: unknown;
    try {
      const reply = await env.fetch('/web-client/push/key');
      key = reply.ok ? ((await reply.json()) as { key?: unknown } | null)?.key : undefined;
    } catch {
      key = undefined;
    }
    const bytes = typeof key === 'string' ? decodeBase64Url(key) : null;
    // A key that does not decode would only fail inside subscribe with the browser's own words.
    if (!bytes) throw new AlertsError(MESSAGES.noKey);
    return bytes;
  };

  const turnAlertsOn = async (categories: readonly string[]): Promise<void> => {
    const worker = env.serviceWorker;
    if (!available() || !worker || !env.notification) throw new AlertsError(MESSAGES.unavailable);
    if (!ticket) throw new AlertsError(MESSAGES.noTicket);
    const permission = await env.notification.requestPermission();
    if (permission !== 'granted') throw new AlertsError(MESSAGES.blocked);
    await worker.register(WORKER_PATH, { scope: WORKER_SCOPE });
    const registration = await worker.ready;
    let subscription = await registration.pushManager.getSubscription();
    const made = subscription === null;
    if (!subscription) {
      const key = await pushKey();
      subscription = await registration.pushManager.subscribe({ userVisibleOnly: true, applicationServerKey: key as BufferSource });
    }
    try {
      await postPushAction('subscribe', { ticket, subscription: subscription.toJSON(), categories: [...categories] });
    } catch (error) {
      // A subscription made just now that the push service has no record of would read as "on"
      // while no alert can ever come: take it back.
      if (made) await subscription.unsubscribe().catch(() => false);
      throw error;
    }
    try {
      env.storage()?.setItem(ALERTS_KEY, JSON.stringify(categories));
    } catch {
      // ignored: the push service already has the choice
    }
  };

  const turnAlertsOff = async (): Promise<void> => {
    const subscription = await currentSubscription();
    if (!subscription) return;
    await postPushAction('unsubscribe', { endpoint: subscription.endpoint }).catch(() => undefined);
    await subscription.unsubscribe();
  };

  const refresh = async (current: string) => {
    if (!available() || env.notification?.permission !== 'granted') return;
    const subscription = await currentSubscription();
    if (!subscription) return;
    await postPushAction('subscribe', { ticket: current, subscription: subscription.toJSON(), categories: chosenCategories(env.storage()) });
  };

  return {
    keep(next) {
      ticket = next;
      refresh(next).catch(() => {});
    },
    get pushTicket() {
      return ticket;
    },
    available,
    currentSubscription,
    postPushAction,
    turnAlertsOn,
    turnAlertsOff,
  };
}

let pageAlerts: Alerts | null = null;

/** The page's one alerts instance: the ticket lives for the page's life. */
export function pageAlertsFor(clientVersion: string): Alerts {
  pageAlerts ??= createAlerts(pageAlertsEnv(clientVersion));
  return pageAlerts;
}

export function sharedAlerts(): Alerts | null {
  return pageAlerts;
}
