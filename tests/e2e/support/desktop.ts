// A private desktop session for one test: its own X display (Xvfb), session bus and home, so
// tests never see each other's single-instance name, keyring or local storage.
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

export interface DesktopSession {
  env: NodeJS.ProcessEnv;
  home: string;
  close(): Promise<void>;
}

function firstLine(child: ChildProcess, stream: 'stdout' | 'stderr', what: string, timeoutMs = 15_000): Promise<string> {
  return new Promise((resolve, reject) => {
    const source = child[stream];
    if (!source) return reject(new Error(`${what}: no ${stream}`));
    const lines = createInterface({ input: source });
    const timer = setTimeout(() => reject(new Error(`${what} did not start`)), timeoutMs);
    lines.once('line', (line) => {
      clearTimeout(timer);
      resolve(line.trim());
    });
    child.once('exit', (code) => reject(new Error(`${what} exited early (${code})`)));
  });
}

export function stopProcess(child: ChildProcess, signal: NodeJS.Signals = 'SIGTERM', graceMs = 3000): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    const kill = setTimeout(() => child.kill('SIGKILL'), graceMs);
    child.once('exit', () => {
      clearTimeout(kill);
      resolve();
    });
    child.kill(signal);
  });
}

export async function startDesktopSession(options: { keyring?: boolean } = {}): Promise<DesktopSession> {
  const home = mkdtempSync(join(tmpdir(), 'talvane-e2e-'));
  // Without -noreset the server resets whenever its last client leaves, and a client that
  // connects during the reset fails: copies of the app that hand over and end, or the window
  // probe, can leave it without clients while another copy is still opening the display.
  const xvfb = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp', '-noreset'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const display = `:${await firstLine(xvfb, 'stdout', 'Xvfb')}`;
  const bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const address = await firstLine(bus, 'stdout', 'dbus-daemon');
  const env: NodeJS.ProcessEnv = {
    ...process.env,
    HOME: home,
    DISPLAY: display,
    DBUS_SESSION_BUS_ADDRESS: address,
    XDG_CONFIG_HOME: join(home, '.config'),
    XDG_DATA_HOME: join(home, '.local/share'),
    XDG_CACHE_HOME: join(home, '.cache'),
    XDG_RUNTIME_DIR: home,
    NO_AT_BRIDGE: '1',
    WEBKIT_DISABLE_DMABUF_RENDERER: '1',
    GDK_BACKEND: 'x11',
  };
  delete env.WAYLAND_DISPLAY;
  const extra: ChildProcess[] = [];
  if (options.keyring) {
    // An empty password does not unlock the keyring, so the test keyring gets a throwaway one.
    const keyring = spawn('gnome-keyring-daemon', ['--unlock', '--components=secrets', '--foreground'], {
      env,
      stdio: ['pipe', 'ignore', 'ignore'],
    });
    keyring.stdin?.end('e2e-password');
    extra.push(keyring);
    await new Promise((r) => setTimeout(r, 500));
  }
  return {
    env,
    home,
    async close() {
      for (const child of extra) await stopProcess(child);
      await stopProcess(bus);
      await stopProcess(xvfb);
      rmSync(home, { recursive: true, force: true });
    },
  };
}
