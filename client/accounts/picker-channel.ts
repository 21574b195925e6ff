// The sign-in plan may want the account picker before the dialog layer that draws it has loaded
// (the game starts right after the first frame, the layer a moment later). Requests wait here
// until a drawer comes, and the drawer answers them in order.
import type { AskPicker, PickerRequest } from './key-store.ts';

export interface PendingPick {
  /** Tells one request from the next, so each is drawn afresh. */
  readonly id: number;
  readonly request: PickerRequest;
  /** The chosen name, or null for "Another account". Only the first answer counts. */
  answer(name: string | null): void;
}

export interface PickerChannel {
  readonly ask: AskPicker;
  /** The request to draw now, or null. */
  current(): PendingPick | null;
  /** Calls `listener` whenever the current request changes; returns the unsubscriber. */
  subscribe(listener: () => void): () => void;
}

export function createPickerChannel(): PickerChannel {
  const waiting: PendingPick[] = [];
  const listeners = new Set<() => void>();
  let asked = 0;
  const changed = () => {
    for (const listener of [...listeners]) listener();
  };
  return {
    ask(request) {
      return new Promise<string | null>((resolve) => {
        let answered = false;
        const pick: PendingPick = {
          id: ++asked,
          request,
          answer(name) {
            if (answered) return;
            answered = true;
            const at = waiting.indexOf(pick);
            if (at >= 0) waiting.splice(at, 1);
            resolve(name);
            changed();
          },
        };
        waiting.push(pick);
        changed();
      });
    },
    current: () => waiting[0] ?? null,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/** The page's one channel: the key store asks through it, the dialog layer draws from it. */
export const accountPicker = createPickerChannel();
