// Runs a benchmark entry inside a plain WebKitGTK web view under a private Xvfb: the entry is
// bundled, served with any extra files over loopback HTTP, and its posted messages collected.
import { execFileSync, spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createInterface } from 'node:readline';
import { build } from 'esbuild';
import { startDesktopSession, stopProcess } from '../../tests/e2e/support/desktop.ts';

const root = fileURLToPath(new URL('../..', import.meta.url));
const runner = join(root, 'build/bench/webview-runner');

function buildRunner() {
  const flags = execFileSync('pkg-config', ['--cflags', '--libs', 'gtk+-3.0', 'webkit2gtk-4.1'], { encoding: 'utf8' })
    .trim()
    .split(/\s+/);
  mkdirSync(join(root, 'build/bench'), { recursive: true });
  execFileSync('cc', ['-O2', '-o', runner, join(root, 'bench/support/webview-runner.c'), ...flags]);
}

export async function runInWebView(
  entry: string,
  files: Record<string, Uint8Array> = {},
  onMessage: (message: Record<string, unknown>) => void = () => undefined,
): Promise<Record<string, unknown>[]> {
  buildRunner();
  const bundle = await build({ entryPoints: [entry], bundle: true, format: 'iife', write: false, target: 'es2022', minify: true });
  const script = bundle.outputFiles[0].text;
  const page = `<!doctype html><meta charset="utf-8"><title>bench</title><script>${script.replace(/<\/script/gi, '<\\/script')}</script>`;
  const server = createServer((req, res) => {
    const path = (req.url ?? '/').split('?')[0];
    if (path === '/') {
      res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
      res.end(page);
    } else if (files[path]) {
      res.writeHead(200, { 'content-type': 'application/octet-stream' });
      res.end(Buffer.from(files[path]));
    } else {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
  const address = server.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  const session = await startDesktopSession();
  const messages: Record<string, unknown>[] = [];
  try {
    const child = spawn(runner, [`http://127.0.0.1:${port}/`], { env: session.env, stdio: ['ignore', 'pipe', 'ignore'] });
    await new Promise<void>((resolve, reject) => {
      createInterface({ input: child.stdout! }).on('line', (line) => {
        try {
          const message = JSON.parse(line) as Record<string, unknown>;
          messages.push(message);
          onMessage(message);
        } catch {
          console.error(`page: ${line}`); // the page's console
        }
      });
      child.once('exit', () => resolve());
      child.once('error', reject);
    });
    await stopProcess(child);
  } finally {
    await session.close();
    server.close();
  }
  return messages;
}
