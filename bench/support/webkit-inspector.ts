// The real app's web view through WebKitGTK's remote inspector: evaluate in the page and take
// JavaScriptCore's sampling profile, for costs that no clock inside the page can place. Start the
// app with WEBKIT_INSPECTOR_HTTP_SERVER=127.0.0.1:<port> (a development build enables the
// inspector). Not together with the driver: WebKitWebDriver drives the app through the same
// inspector, and a session of its own then never starts.
import WebSocket from 'ws';

export interface ProfileSummary {
  /** Samples taken; the profiler samples only while script runs (a forced layout counts there). */
  samples: number;
  /** Samples by the function on top: name, file:line:column. */
  self: [string, number][];
  /** Samples by every function on the stack, counted once per sample. */
  inclusive: [string, number][];
}

export interface InspectedPage {
  evaluate<T>(expression: string): Promise<T>;
  startProfile(): Promise<void>;
  stopProfile(top?: number): Promise<ProfileSummary>;
  close(): void;
}

interface StackFrame {
  name?: string;
  url?: string;
  line?: number;
  column?: number;
}

export function summarise(traces: { stackFrames?: StackFrame[] }[], top = 30): ProfileSummary {
  const key = (f: StackFrame) => `${f.name || '(anonymous)'} ${String(f.url ?? '').split('/').pop()}:${f.line ?? '?'}:${f.column ?? '?'}`;
  const self = new Map<string, number>();
  const inclusive = new Map<string, number>();
  for (const t of traces) {
    const frames = t.stackFrames ?? [];
    if (frames[0]) self.set(key(frames[0]), (self.get(key(frames[0])) ?? 0) + 1);
    for (const k of new Set(frames.map(key))) inclusive.set(k, (inclusive.get(k) ?? 0) + 1);
  }
  const order = (m: Map<string, number>) => [...m].sort((a, b) => b[1] - a[1]).slice(0, top);
  return { samples: traces.length, self: order(self), inclusive: order(inclusive) };
}

/** The app's one page, once the inspector lists it. */
export async function inspectPage(port = 9333, waitMs = 20_000): Promise<InspectedPage> {
  const end = Date.now() + waitMs;
  let socketPath = '';
  while (!socketPath) {
    const listing = await fetch(`http://127.0.0.1:${port}/`).then((r) => r.text(), () => '');
    socketPath = /\/socket\/\d+\/\d+\/WebPage/.exec(listing)?.[0] ?? '';
    if (!socketPath) {
      if (Date.now() > end) throw new Error(`no page on the inspector at port ${port}`);
      await new Promise((r) => setTimeout(r, 250));
    }
  }
  const ws = new WebSocket(`ws://127.0.0.1:${port}${socketPath}`);
  let target = '';
  let nextId = 1;
  const pending = new Map<number, (message: { result?: unknown; error?: unknown }) => void>();
  const events: { method: string; params: Record<string, unknown> }[] = [];
  type Message = { id?: number; method?: string; params?: Record<string, unknown>; result?: unknown; error?: unknown };
  const handle = (msg: Message) => {
    if (msg.id !== undefined && pending.has(msg.id)) {
      pending.get(msg.id)!(msg);
      pending.delete(msg.id);
    } else if (msg.method === 'Target.targetCreated') {
      const info = msg.params?.targetInfo as { targetId: string; type: string };
      if (!target || info.type === 'page') target = info.targetId;
    } else if (msg.method === 'Target.dispatchMessageFromTarget') {
      handle(JSON.parse(String(msg.params?.message)));
    } else if (msg.method) {
      events.push({ method: msg.method, params: msg.params ?? {} });
    }
  };
  ws.on('message', (data) => handle(JSON.parse(String(data))));
  await new Promise<void>((resolve, reject) => {
    ws.once('open', () => resolve());
    ws.once('error', reject);
  });
  // The page's target is announced right after the connection opens.
  while (!target && Date.now() < end) await new Promise((r) => setTimeout(r, 50));
  const send = (method: string, params: Record<string, unknown> = {}) =>
    new Promise<{ result?: unknown; error?: unknown }>((resolve) => {
      const id = nextId++;
      pending.set(id, resolve);
      const message = JSON.stringify({ id, method, params });
      if (target) ws.send(JSON.stringify({ id: nextId++, method: 'Target.sendMessageToTarget', params: { targetId: target, message } }));
      else ws.send(message);
    });
  return {
    async evaluate<T>(expression: string) {
      const answer = await send('Runtime.evaluate', { expression, returnByValue: true });
      if (answer.error) throw new Error(JSON.stringify(answer.error));
      return (answer.result as { result?: { value?: T } }).result?.value as T;
    },
    async startProfile() {
      events.length = 0;
      await send('ScriptProfiler.startTracking', { includeSamples: true });
    },
    async stopProfile(top = 30) {
      await send('ScriptProfiler.stopTracking');
      const until = Date.now() + 30_000;
      for (;;) {
        const done = events.find((e) => e.method === 'ScriptProfiler.trackingComplete');
        if (done) {
          const samples = done.params.samples as { stackTraces?: { stackFrames?: StackFrame[] }[] } | undefined;
          return summarise(samples?.stackTraces ?? [], top);
        }
        if (Date.now() > until) throw new Error('the profile never came');
        await new Promise((r) => setTimeout(r, 100));
      }
    },
    close: () => ws.close(),
  };
}
