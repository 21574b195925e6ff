// The floor the full client is compared with: a plain page that reads the same relay, keeps the
// same 500 story lines, and appends one batch per frame. No framework, no store.

/** Runs in the page: connects to the relay and draws the story into #log. */
export function baselinePage(relayUrl: string, cap: number): void {
  document.body.innerHTML = '<div id="log" style="height:80vh;overflow-y:auto;font:15px Georgia,serif"></div>';
  const log = document.getElementById('log') as HTMLDivElement;
  const ws = new WebSocket(`${relayUrl}?session=${crypto.randomUUID()}`);
  ws.binaryType = 'arraybuffer';
  const decoder = new TextDecoder();
  let rest = '';
  let pending: string[] = [];
  let state: 'type' | 'story' | { skip: number } = 'type';
  let scheduled = false;
  const flush = () => {
    scheduled = false;
    const batch = pending.length > cap ? pending.slice(-cap) : pending;
    pending = [];
    const fragment = document.createDocumentFragment();
    for (const text of batch) {
      const div = document.createElement('div');
      div.textContent = text;
      fragment.append(div);
    }
    log.append(fragment);
    while (log.childElementCount > cap) log.firstElementChild?.remove();
    log.scrollTop = log.scrollHeight;
  };
  ws.onmessage = (event) => {
    const text = rest + (typeof event.data === 'string' ? event.data : decoder.decode(event.data as ArrayBuffer, { stream: true }));
    const lines = text.split('\n');
    rest = lines.pop() ?? '';
    for (const line of lines) {
      if (state === 'story') {
        pending.push(line);
        state = 'type';
      } else if (state === 'type') {
        if (line === '11') state = 'story';
        else if (line === '20' || line === '21') state = { skip: 8 };
      } else if (--state.skip === 0) {
        state = 'type';
      }
    }
    if (!scheduled && pending.length > 0) {
      scheduled = true;
      requestAnimationFrame(flush);
    }
  };
  window.addEventListener('keydown', (event) => {
    if (event.code === 'Digit1') ws.send('1\u00000\u0000');
  });
}
