// The page's one road to the desktop host: commands answered by promises, and events pushed
// by the host. In a plain browser there is no host; every call then rejects, and callers treat
// that as they treat any host failure.

export type HostEventHandler = (payload: unknown) => void;

export interface HostChannel {
  /** True when the page runs inside the desktop host. */
  readonly available: boolean;
  invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T>;
  /** Subscribes to a host event; resolves to the function that ends the subscription. */
  listen(event: string, handler: HostEventHandler): Promise<() => void>;
}

/** The DOM event through which the host delivers its events to the page. */
export const HOST_EVENT = 'talvane-host-event';

interface HostEventDetail {
  name: string;
  payload: unknown;
}

/**
 * The host's relay lives in a script world of its own, injected only into the top frame of our
 * own client: the page asks it by DOM event and hears the answer the same way, and no other
 * document (an iframe, a page the view was steered to) has a road to the host at all. Requests
 * and answers travel as JSON text, the one thing that crosses between script worlds unchanged.
 */
export const HOST_COMMAND = 'talvane-host-command';
export const HOST_REPLY = 'talvane-host-reply';
/** The relay marks the root element when it is there. */
export const HOST_MARK = 'data-talvane-host';

interface HostReply {
  id: string;
  ok: boolean;
  value?: unknown;
  error?: string;
}

export class NoHostError extends Error {
  constructor() {
    super('Not running inside the desktop host.');
    this.name = 'NoHostError';
  }
}

function hasHost(win: Window): boolean {
  try {
    return win.document?.documentElement?.hasAttribute(HOST_MARK) ?? false;
  } catch {
    return false;
  }
}

let channels = 0;

export function createHostChannel(win: Window = window): HostChannel {
  // Several channels may share a page; each numbers its own requests under its own prefix.
  const prefix = `${++channels}.${Math.random().toString(36).slice(2)}.`;
  let next = 0;
  const waiting = new Map<string, { resolve: (value: unknown) => void; reject: (error: Error) => void }>();
  let hearing = false;
  const onReply = (e: Event) => {
    let reply: HostReply;
    try {
      reply = JSON.parse(String((e as CustomEvent<string>).detail)) as HostReply;
    } catch {
      return;
    }
    const pending = reply && waiting.get(reply.id);
    if (!pending) return;
    waiting.delete(reply.id);
    if (reply.ok) pending.resolve(reply.value ?? null);
    else pending.reject(new Error(String(reply.error)));
  };

  return {
    get available() {
      return hasHost(win);
    },
    invoke<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
      if (!hasHost(win)) return Promise.reject(new NoHostError());
      const doc = win.document;
      if (!hearing) {
        doc.addEventListener(HOST_REPLY, onReply);
        hearing = true;
      }
      const id = prefix + ++next;
      return new Promise<T>((resolve, reject) => {
        waiting.set(id, { resolve: resolve as (value: unknown) => void, reject });
        doc.dispatchEvent(new CustomEvent(HOST_COMMAND, { detail: JSON.stringify({ id, cmd: command, args }) }));
      });
    },
    async listen(event: string, handler: HostEventHandler): Promise<() => void> {
      if (!hasHost(win)) throw new NoHostError();
      const onEvent = (e: Event) => {
        const detail = (e as CustomEvent<HostEventDetail>).detail;
        if (detail && detail.name === event) handler(detail.payload);
      };
      win.addEventListener(HOST_EVENT, onEvent);
      return () => win.removeEventListener(HOST_EVENT, onEvent);
    },
  };
}
