// Runs in the page under test once its chat is full: frame times from the moment it is armed
// until a marker line shows, and how long each typed key takes to reach the screen.

export interface ChatProbe {
  armed: boolean;
  first: number;
  done: number;
  frames: number[];
  /** [keydown time, milliseconds until the frame that draws the glyph] per typed key. */
  keys: [number, number][];
}

type ProbeWindow = { __chat: ChatProbe; __arm: (lineSelector: string, marker: string) => void };

export function installChatProbe(fieldSelector: string): void {
  const w = window as unknown as ProbeWindow;
  const probe: ChatProbe = { armed: false, first: 0, done: 0, frames: [], keys: [] };
  w.__chat = probe;
  // A phase starts with its first piece of text: both pages decode every message they get.
  const decode = TextDecoder.prototype.decode;
  TextDecoder.prototype.decode = function (this: TextDecoder, ...args: Parameters<TextDecoder['decode']>) {
    if (probe.armed && !probe.first) probe.first = performance.now();
    return decode.apply(this, args);
  };
  // The glyph is on screen in the first frame after the field's text changed.
  const downs: number[] = [];
  document.addEventListener('keydown', (e) => {
    if ((e.target as Element).matches?.(fieldSelector)) downs.push(e.timeStamp || performance.now());
  }, true);
  document.addEventListener('input', (e) => {
    if (!(e.target as Element).matches?.(fieldSelector)) return;
    const down = downs.shift();
    if (down === undefined) return;
    requestAnimationFrame(() => probe.keys.push([down, performance.now() - down]));
  }, true);

  w.__arm = (lineSelector: string, marker: string) => {
    probe.armed = true;
    probe.first = 0;
    probe.done = 0;
    probe.frames = [];
    let last = performance.now();
    const tick = (now: number) => {
      if (probe.first) probe.frames.push(now - last);
      last = now;
      const lines = document.querySelectorAll(lineSelector);
      if (probe.first && lines.length > 0 && (lines[lines.length - 1].textContent ?? '').includes(marker)) {
        probe.done = now;
        probe.armed = false;
        return;
      }
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  };
}
