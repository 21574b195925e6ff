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

/** Waits until a name has an owner on the session bus the environment names. */
async function waitForBusName(env: NodeJS.ProcessEnv, name: string, timeoutMs = 15_000): Promise<void> {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const owned = await new Promise<boolean>((resolve) => {
      const probe = spawn('dbus-send', ['--session', '--print-reply', '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus.NameHasOwner', `string:${name}`], {
        env,
        stdio: ['ignore', 'pipe', 'ignore'],
      });
      let out = '';
      probe.stdout?.on('data', (d) => (out += d));
      probe.once('exit', () => resolve(/boolean true/.test(out)));
      probe.once('error', () => resolve(false));
    });
    if (owned) return;
    if (Date.now() > until) throw new Error(`${name} did not appear on the session bus`);
    await new Promise((r) => setTimeout(r, 100));
  }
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

export interface SessionOptions {
  keyring?: boolean;
  /**
   * Lets the app speak to assistive technology: the accessibility bus runs on the session bus
   * and NO_AT_BRIDGE is left out, for this session only. Every other session keeps the bridge
   * off, as the suites run it.
   */
  accessibility?: boolean;
}

export async function startDesktopSession(options: SessionOptions = {}): Promise<DesktopSession> {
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
  if (options.accessibility) {
    delete env.NO_AT_BRIDGE;
    // The launcher owns org.a11y.Bus on our session bus and starts the accessibility bus (and
    // its registry) at once, so the app finds it the moment it opens its window.
    const launcher = spawn('/usr/libexec/at-spi-bus-launcher', ['--launch-immediately'], { env, stdio: 'ignore' });
    extra.push(launcher);
    await waitForBusName(env, 'org.a11y.Bus');
  }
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
