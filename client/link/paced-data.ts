// Hands the game's text to its handler in slices that leave the page time to draw. The relay
// delivers up to a quarter of a megabyte at once during a story burst; handled in one go, that
// holds the page for several frames and every key the player presses waits behind it.

/**
 * A binary message whose text is decoded when its turn comes, a slice at a time: a burst arrives
 * far faster than it can be handled, and decoding it all on arrival would hold the page just the
 * same. The decoder is the one of the stream the bytes came from, so bytes decoded in the order
 * they arrived make the same text as decoding each message at once.
 */
export class PendingBytes {
  private at = 0;

  constructor(
    private readonly bytes: Uint8Array,
    private readonly decoder: TextDecoder,
  ) {}

  get remaining(): number {
    return this.bytes.length - this.at;
  }

  /** The text of up to `max` more bytes; a character cut at the end comes with the next take. */
  take(max = this.remaining): string {
    const end = Math.min(this.bytes.length, this.at + Math.max(1, max));
    const text = this.decoder.decode(this.bytes.subarray(this.at, end), { stream: true });
    this.at = end;
    return text;
  }
}

/** What a game socket hands on: text, or bytes still to decode. */
export type Arrival = string | PendingBytes;

/** All the text of an arrival, now. */
export function arrivalText(arrival: Arrival): string {
  return typeof arrival === 'string' ? arrival : arrival.take();
}

export interface PacedData {
  /** Queues text behind what is still waiting and handles as much as the time allows now. */
  push(arrival: Arrival): void;
  /** Handles everything still waiting, now: a close or an account switch must come after it. */
  flush(): void;
  /** Characters (and bytes not yet decoded) still waiting. */
  readonly waiting: number;
}

export interface PacedDataOptions {
  /** Longest stretch of handling before the page gets its turn, in milliseconds. */
  budgetMs?: number;
  /** Size of one slice, in characters; a slice ends at a line end where there is one. */
  sliceChars?: number;
  now?: () => number;
  /** Runs the callback in a later task, after the page has had its turn. */
  later?: (callback: () => void) => void;
  /**
   * Runs the callback once the next frame is drawn: text that used up its time waits for it,
   * so the page draws every frame while a burst drains. Defaults to the page's animation frame.
   */
  afterFrame?: (callback: () => void) => void;
}

// A millisecond a frame still drains a 10 MB burst in about two seconds and leaves the rest of
// the frame to a web view that paints slowly (measured: with two, WebKit missed frames).
export const PACE_BUDGET_MS = 1;
export const PACE_SLICE_CHARS = 8192;

/** A task after any waiting input and drawing: no timer clamping, no frame wait. */
function nextTask(): (callback: () => void) => void {
  if (typeof MessageChannel === 'function') {
    const channel = new MessageChannel();
    const queue: (() => void)[] = [];
    channel.port1.onmessage = () => queue.shift()?.();
    // Node keeps a process alive while a port is referenced; the page does not care.
    (channel.port1 as { unref?: () => void }).unref?.();
    return (callback) => {
      queue.push(callback);
      channel.port2.postMessage(null);
    };
  }
  return (callback) => setTimeout(callback, 0);
}

// The longest a burst waits for a frame: a page that draws no frames (hidden behind the tray,
// or a browser that stops its frames for other reasons) must keep the game running.
export const FRAME_WAIT_MS = 100;

/** The task after the next drawn frame, or after the frame wait when frames don't come. */
export function nextFrame(later: (callback: () => void) => void): (callback: () => void) => void {
  const doc = (globalThis as { document?: Document }).document;
  if (typeof requestAnimationFrame !== 'function' || !doc) return later;
  return (callback) => {
    if (doc.visibilityState === 'hidden') return later(callback);
    let done = false;
    const go = () => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      later(callback);
    };
    const timer = setTimeout(go, FRAME_WAIT_MS);
    requestAnimationFrame(go);
  };
}

/** The end of the slice that starts at `from`: after the last line end within `size` characters. */
export function sliceEnd(text: string, from: number, size: number): number {
  const limit = from + size;
  if (limit >= text.length) return text.length;
  const lastBreak = text.lastIndexOf('\n', limit - 1);
  if (lastBreak >= from) return lastBreak + 1;
  // One line longer than a slice: cut it; the reader keeps the unfinished part for the next one.
  return limit;
}

export function pacedData(handle: (text: string) => void, options: PacedDataOptions = {}): PacedData {
  const budget = options.budgetMs ?? PACE_BUDGET_MS;
  const size = Math.max(1, options.sliceChars ?? PACE_SLICE_CHARS);
  const now = options.now ?? (() => performance.now());
  const later = options.later ?? nextTask();
  const afterFrame = options.afterFrame ?? nextFrame(later);

  const queue: Arrival[] = [];
  let head = 0; // where the first queued text's unhandled part starts
  let waiting = 0;
  let scheduled = false;
  let running = false;

  // One slice off the front of the queue; false when nothing is left.
  const step = (): boolean => {
    const first = queue[0];
    if (first === undefined) return false;
    if (typeof first !== 'string') {
      const before = first.remaining;
      const text = first.take(size);
      if (first.remaining === 0) queue.shift();
      waiting -= before - first.remaining;
      if (text !== '') handle(text);
      return true;
    }
    const end = sliceEnd(first, head, size);
    const slice = head === 0 && end === first.length ? first : first.slice(head, end);
    if (end === first.length) {
      queue.shift();
      head = 0;
    } else {
      head = end;
    }
    waiting -= slice.length;
    handle(slice);
    return true;
  };

  const run = (all: boolean) => {
    if (running) return; // a handler that pushes more text gets it handled in order, by this loop
    running = true;
    const started = now();
    try {
      while (step()) {
        if (!all && now() - started >= budget) break;
      }
    } finally {
      running = false;
      if (queue.length > 0) schedule();
    }
  };

  const schedule = () => {
    if (scheduled) return;
    scheduled = true;
    afterFrame(() => {
      scheduled = false;
      run(false);
    });
  };

  return {
    push(arrival) {
      const size = typeof arrival === 'string' ? arrival.length : arrival.remaining;
      if (size === 0) return;
      queue.push(arrival);
      waiting += size;
      // Text that arrives while earlier text waits for its turn keeps its place behind it.
      if (!scheduled) run(false);
    },
    flush() {
      run(true);
    },
    get waiting() {
      return waiting;
    },
  };
}
