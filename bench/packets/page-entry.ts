// The packet benchmark inside a web view: fetches the corpus, measures, posts the rows.
import { measure } from './measure.ts';

interface BenchWindow {
  webkit: { messageHandlers: { bench: { postMessage(message: unknown): void } } };
}

async function main() {
  const post = (message: unknown) => (window as unknown as BenchWindow).webkit.messageHandlers.bench.postMessage(message);
  try {
    const params = new URLSearchParams(location.search);
    const bytes = new Uint8Array(await (await fetch('/corpus')).arrayBuffer());
    const rows = measure(bytes, Number(params.get('reps') ?? 3));
    post({ rows, done: true });
  } catch (error) {
    post({ error: String(error), done: true });
  }
}

void main();
