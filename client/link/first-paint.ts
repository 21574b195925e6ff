import { createHostChannel } from './host-channel.ts';
import { nextFrame } from './paced-data.ts';

// Tells the host when the client's first frame is on screen; the start-up benchmark measures
// from exec to this moment. Two animation frames: the first callback runs before that frame
// paints, the second after it.
export function reportFirstPaint(win: Window = window): void {
  win.requestAnimationFrame(() =>
    win.requestAnimationFrame(() => {
      // The same moment for a page in a plain browser, where the benchmarks read it.
      win.performance?.mark?.('talvane-first-paint');
      const host = createHostChannel(win);
      if (host.available) host.invoke('app:first_paint').catch(() => undefined);
    }),
  );
}

const twoFramesThenTask = nextFrame(nextFrame((next) => setTimeout(next, 0)));

/**
 * Runs work the first frame does not need (the dialog layer, connecting) in a task once that
 * frame is painted. It waits the same two frames as the report above, and frame callbacks run
 * in the order they were asked for, so the report always goes out before this work starts:
 * a single frame would let a long task slip in between the paint and the report, delaying both
 * the report and the second frame.
 */
export function afterFirstPaint(work: () => void): () => void {
  let cancelled = false;
  twoFramesThenTask(() => {
    if (!cancelled) work();
  });
  // For work that belongs to a view: the view may be gone before that frame is painted.
  return () => {
    cancelled = true;
  };
}
