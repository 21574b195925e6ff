// The floor the full client is compared with: a plain page that reads the same relay, keeps the
// same 1,000 chat lines, appends one batch per frame and has a text field to type in. No
// framework, no store, no Markdown.

/** Runs in the page: connects to the relay and draws the chat into #chat. */
export function baselineChat(relayUrl: string, cap: number): void {
  // Argument counts of the packets the scenario sends besides chat.
  const args: Record<string, number> = { '3': 0, '4': 0, '5': 2, '6': 1, '20': 8, '21': 8, '31': 0, '32': 0, '40': 1 };
  document.body.innerHTML =
    '<div id="chat" style="height:70vh;overflow-y:auto;font:14px sans-serif"></div>' +
    '<input id="field" style="width:60%;font:14px sans-serif" maxlength="450">';
  const chat = document.getElementById('chat') as HTMLDivElement;
  const ws = new WebSocket(`${relayUrl}?session=${crypto.randomUUID()}`);
  ws.binaryType = 'arraybuffer';
  const decoder = new TextDecoder();
  let rest = '';
  let pending: string[] = [];
  let state: 'type' | 'chat' | { skip: number } = 'type';
  let scheduled = false;
  let following = true;
  chat.addEventListener('scroll', () => {
    following = chat.scrollHeight - chat.scrollTop - chat.clientHeight < 4;
  });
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
    chat.append(fragment);
    while (chat.childElementCount > cap) chat.firstElementChild?.remove();
    if (following) chat.scrollTop = chat.scrollHeight;
  };
  ws.onmessage = (event) => {
    const text = rest + (typeof event.data === 'string' ? event.data : decoder.decode(event.data as ArrayBuffer, { stream: true }));
    const lines = text.split('\n');
    rest = lines.pop() ?? '';
    for (const line of lines) {
      if (state === 'chat') {
        pending.push(line);
        state = 'type';
      } else if (state === 'type') {
        if (line === '30') state = 'chat';
        else if (args[line]) state = { skip: args[line] };
      } else if (--state.skip === 0) {
        state = 'type';
      }
    }
    if (!scheduled && pending.length > 0) {
      scheduled = true;
      requestAnimationFrame(flush);
    }
  };
  (window as unknown as { __say: (text: string) => void }).__say = (text) => ws.send(`1\u0000${text}\u0000`);
}
