import { useSyncExternalStore } from 'react';

/**
 * Which of the corner's own windows is open: the settings or the change history. The buttons are
 * plain elements on the first frame and the windows live in the late dialog layer, so the request
 * is kept here: a click before the layer has loaded opens the window as soon as it is there, and
 * a style swap (which replaces the screen holding the buttons) leaves it open.
 */
export type CornerWindow = 'settings' | 'changelog' | null;

let open: CornerWindow = null;
const listeners = new Set<() => void>();

export function openCornerWindow(window: CornerWindow): void {
  if (open === window) return;
  open = window;
  for (const listener of [...listeners]) listener();
}

export const closeCornerWindow = () => openCornerWindow(null);

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function useCornerWindow(): CornerWindow {
  return useSyncExternalStore(subscribe, () => open, () => open);
}
