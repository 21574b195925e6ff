import { createHostChannel } from './link/host-channel.ts';

// Tells the host when the client's first frame is on screen; the start-up benchmark measures
// from exec to this moment. Two animation frames: the first callback runs before that frame
// paints, the second after it.
export function reportFirstPaint(win: Window = window): void {
  win.requestAnimationFrame(() =>
    win.requestAnimationFrame(() => {
      const host = createHostChannel(win);
      if (host.available) host.invoke('app:first_paint').catch(() => undefined);
    }),
  );
}
