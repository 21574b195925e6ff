// Starting the real executable, looking at its window as the desktop sees it, and driving its
// page through WebKitWebDriver.
import { execFile, spawn, type ChildProcess } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { createServer } from 'node:net';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { Capabilities, WebDriver } from 'selenium-webdriver';
import { Executor, HttpClient } from 'selenium-webdriver/http';
import type { DesktopSession } from './desktop.ts';
import { stopProcess } from './desktop.ts';

const run = promisify(execFile);
const root = fileURLToPath(new URL('../../..', import.meta.url));
export const appBinary = process.env.TALVANE_BIN ?? `${root}build/host/talvane`;
const windowTool = process.env.TALVANE_X11_TOOL ?? `${root}build/host/tests/x11-window`;

export interface RunningApp {
  child: ChildProcess;
  exited: Promise<{ code: number | null; signal: NodeJS.Signals | null }>;
  output(): string;
  stop(): Promise<void>;
}

export function launchApp(session: DesktopSession, args: string[] = [], extraEnv: NodeJS.ProcessEnv = {}): RunningApp {
  const child = spawn(appBinary, args, { env: { ...session.env, ...extraEnv }, stdio: ['ignore', 'pipe', 'pipe'] });
  let text = '';
  child.stdout?.on('data', (d) => (text += d));
  child.stderr?.on('data', (d) => (text += d));
  const exited = new Promise<{ code: number | null; signal: NodeJS.Signals | null }>((resolve) =>
    child.once('exit', (code, signal) => resolve({ code, signal })),
  );
  return { child, exited, output: () => text, stop: () => stopProcess(child, 'SIGKILL') };
}

export function isRunning(app: RunningApp): boolean {
  return app.child.exitCode === null && app.child.signalCode === null;
}

export async function windowState(session: DesktopSession): Promise<'viewable' | 'unmapped' | 'missing'> {
  const { stdout } = await run(windowTool, ['state', 'Talvane'], { env: session.env });
  return stdout.trim() as 'viewable' | 'unmapped' | 'missing';
}

/** The colour (#rrggbb) at a point of the app's window, as X shows it. */
export async function windowPixel(session: DesktopSession, x: number, y: number): Promise<string> {
  const { stdout } = await run(windowTool, ['pixel', 'Talvane', String(x), String(y)], { env: session.env });
  return stdout.trim();
}

/** Writes a PNG of the app's whole window (the toolkit's parts too) under build/artefacts/screens/. */
export async function snapshotWindow(session: DesktopSession, name: string): Promise<string> {
  const dir = `${root}build/artefacts/screens`;
  mkdirSync(dir, { recursive: true });
  const file = `${dir}/${name}.png`;
  await run(windowTool, ['snapshot', 'Talvane', file], { env: session.env });
  return file;
}

export async function closeWindow(session: DesktopSession): Promise<void> {
  await run(windowTool, ['close', 'Talvane'], { env: session.env });
}

export interface MinimiseWatch {
  /** How many times the app's window has asked to be minimised so far. */
  count(): number;
  stop(): Promise<void>;
}

/**
 * Notes each request of the app's window to be minimised. The test desktop has no window
 * manager to carry the request out, so the request itself is what a test can see.
 */
export async function watchMinimise(session: DesktopSession): Promise<MinimiseWatch> {
  const child = spawn(windowTool, ['watch-minimise', 'Talvane'], { env: session.env, stdio: ['ignore', 'pipe', 'ignore'] });
  let count = 0;
  await new Promise<void>((resolve, reject) => {
    child.once('exit', () => reject(new Error('the minimise watch ended early')));
    child.stdout!.on('data', (d: Buffer) => {
      const lines = d.toString().split('\n');
      if (lines.includes('ready')) resolve();
      count += lines.filter((l) => l === 'minimise').length;
    });
  });
  return { count: () => count, stop: () => stopProcess(child) };
}

export async function waitFor<T>(probe: () => Promise<T> | T, accept: (value: T) => boolean, timeoutMs = 15_000): Promise<T> {
  const until = Date.now() + timeoutMs;
  let last = await probe();
  while (!accept(last)) {
    if (Date.now() > until) throw new Error(`timed out; last value: ${JSON.stringify(last)}`);
    await new Promise((r) => setTimeout(r, 100));
    last = await probe();
  }
  return last;
}

export function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      server.close(() => (typeof address === 'object' && address ? resolve(address.port) : reject(new Error('no port'))));
    });
  });
}

export interface DrivenApp {
  driver: WebDriver;
  quit(): Promise<void>;
}

// Our executable, started by WebKitWebDriver with the automation flag, in the given session.
export async function driveApp(session: DesktopSession, args: string[] = ['--automation'], binary = appBinary): Promise<DrivenApp> {
  const port = await freePort();
  const webDriver = spawn('WebKitWebDriver', [`--port=${port}`], { env: session.env, stdio: 'ignore' });
  const server = `http://127.0.0.1:${port}`;
  await waitFor(
    () => fetch(`${server}/status`).then((r) => r.ok, () => false),
    (ok) => ok,
  );
  // No browser name: the driver starts whatever binary the options give, and selenium's
  // builder would otherwise insist on one of its own browsers.
  const capabilities = new Capabilities({
    'webkitgtk:browserOptions': { binary, args },
  });
  const driver = WebDriver.createSession(new Executor(new HttpClient(server)), capabilities);
  try {
    await driver.getSession();
  } catch (error) {
    await stopProcess(webDriver);
    throw error;
  }
  return {
    driver,
    async quit() {
      await driver.quit().catch(() => undefined);
      await stopProcess(webDriver);
      // The driver ends its browser; make sure nothing of ours outlives the test.
      await run('pkill', ['-KILL', '-f', `^${binary}`], { env: session.env }).catch(() => undefined);
    },
  };
}
