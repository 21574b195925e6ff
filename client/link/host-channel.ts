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

interface ReplyingMessageHandler {
  postMessage(message: unknown): Promise<unknown>;
}

interface WebKitWindow {
  webkit?: { messageHandlers?: Record<string, ReplyingMessageHandler | undefined> };
}

export class NoHostError extends Error {
  constructor() {
    super('Not running inside the desktop host.');
    this.name = 'NoHostError';
  }
}

function messageHandler(win: Window): ReplyingMessageHandler | undefined {
  return (win as unknown as WebKitWindow).webkit?.messageHandlers?.talvane;
}

export function createHostChannel(win: Window = window): HostChannel {
  return {
    get available() {
      return messageHandler(win) !== undefined;
    },
    async invoke<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
      const handler = messageHandler(win);
      if (!handler) throw new NoHostError();
      try {
        return (await handler.postMessage({ cmd: command, args })) as T;
      } catch (error) {
        // WebKit rejects with the host's error text; keep it as the message callers show.
        throw error instanceof Error ? error : new Error(String(error));
      }
    },
    async listen(event: string, handler: HostEventHandler): Promise<() => void> {
      if (!messageHandler(win)) throw new NoHostError();
      const onEvent = (e: Event) => {
        const detail = (e as CustomEvent<HostEventDetail>).detail;
        if (detail && detail.name === event) handler(detail.payload);
      };
      win.addEventListener(HOST_EVENT, onEvent);
      return () => win.removeEventListener(HOST_EVENT, onEvent);
    },
  };
}
