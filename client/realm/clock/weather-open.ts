// Whether the weather map is open. The button sits on the first frame and the dialog in the late
// layer, so the two meet through this small store rather than through the screen's tree.
import { useSyncExternalStore } from 'react';

let open = false;
const listeners = new Set<() => void>();

export function setWeatherMapOpen(next: boolean): void {
  if (open === next) return;
  open = next;
  for (const listener of [...listeners]) listener();
}

const subscribe = (listener: () => void) => {
  listeners.add(listener);
  return () => void listeners.delete(listener);
};

export function useWeatherMapOpen(): boolean {
  return useSyncExternalStore(subscribe, () => open, () => false);
}
