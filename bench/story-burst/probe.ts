// Runs in the page under test, after it has loaded and before the burst: records frame times,
// when the burst starts and when its last story line shows, and how long an answer key takes
// to leave.

export interface ProbeResult {
  first: number;
  done: number;
  frames: number[];
  keydown: number;
  sent: number;
}

export function installProbe(lineSelector: string, lastLine: string): void {
  const w = window as unknown as { __probe: ProbeResult };
  const probe: ProbeResult = { first: 0, done: 0, frames: [], keydown: 0, sent: 0 };
  w.__probe = probe;
  // The burst starts with its first piece of text: both pages decode every message they get, so
  // the first decode after the probe is in place marks it, however late the first frame comes.
  const decode = TextDecoder.prototype.decode;
  TextDecoder.prototype.decode = function (this: TextDecoder, ...args: Parameters<TextDecoder['decode']>) {
    if (!probe.first) probe.first = performance.now();
    return decode.apply(this, args);
  };
  const send = WebSocket.prototype.send;
  WebSocket.prototype.send = function (this: WebSocket, data: Parameters<WebSocket['send']>[0]) {
    if (probe.keydown && !probe.sent) probe.sent = performance.now();
    return send.call(this, data);
  };
  window.addEventListener('keydown', (e) => {
    if (!probe.keydown) probe.keydown = e.timeStamp || performance.now();
  }, true);
  let last = performance.now();
  const tick = (now: number) => {
    const lines = document.querySelectorAll(lineSelector);
    if (probe.first) probe.frames.push(now - last);
    last = now;
    if (probe.first && !probe.done && lines.length > 0 && lines[lines.length - 1].textContent === lastLine) {
      probe.done = now;
      return;
    }
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}
