// The full map lives in the late dialog layer; anything on a screen (the panel's "⤢", the
// floats, the java Map icon, the terminal's "[map]") asks for it with this window event.
export const FULL_MAP_EVENT = 'talvane-full-map';

export function openFullMap(): void {
  globalThis.dispatchEvent?.(new CustomEvent(FULL_MAP_EVENT));
}
