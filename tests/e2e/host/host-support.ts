// What the host tests need beyond the shared support: a stand-in tray on the session bus, the
// tray and its menu read and pressed over D-Bus as a panel would, the app's process found by its
// bus name, and host commands called from the driven page.
import { execFile, spawn, type ChildProcess } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { createInterface } from 'node:readline';
import type { WebDriver } from 'selenium-webdriver';
import { WebSocketServer } from 'ws';
import type { DesktopSession } from '../support/desktop.ts';
import { stopProcess } from '../support/desktop.ts';
import { waitFor } from '../support/app.ts';

const run = promisify(execFile);
const root = fileURLToPath(new URL('../../..', import.meta.url));
const watcherBinary = process.env.TALVANE_SNI_WATCHER ?? `${root}build/host/tests/sni-watcher`;

export interface TrayItem {
  busName: string;
  path: string;
}

export interface TrayWatcher {
  child: ChildProcess;
  firstItem: Promise<TrayItem>;
  stop(): Promise<void>;
}

/** A StatusNotifier watcher on the session's bus, standing in for a desktop panel. */
export async function startTrayWatcher(session: DesktopSession): Promise<TrayWatcher> {
  const child = spawn(watcherBinary, [], { env: session.env, stdio: ['ignore', 'pipe', 'inherit'] });
  const lines = createInterface({ input: child.stdout! });
  let readyResolve: () => void;
  const ready = new Promise<void>((r) => (readyResolve = r));
  let itemResolve: (item: TrayItem) => void;
  const firstItem = new Promise<TrayItem>((r) => (itemResolve = r));
  lines.on('line', (line) => {
    if (line === 'ready') readyResolve();
    const m = /^item (\S+) (\S+)$/.exec(line);
    if (m) itemResolve({ busName: m[1], path: m[2] });
  });
  await ready;
  return { child, firstItem, stop: () => stopProcess(child) };
}

async function gdbusCall(session: DesktopSession, dest: string, path: string, method: string, ...args: string[]) {
  const { stdout } = await run(
    'gdbus',
    ['call', '--session', '--dest', dest, '--object-path', path, '--method', method, '--', ...args],
    { env: session.env },
  );
  return stdout.trim();
}

export interface TrayProperties {
  status: string;
  iconName: string;
  title: string;
}

function textProperty(text: string, name: string): string {
  const m = new RegExp(`'${name}': <'((?:[^'\\\\]|\\\\.)*)'>`).exec(text);
  if (!m) throw new Error(`no ${name} in ${text}`);
  return m[1];
}

export async function trayProperties(session: DesktopSession, item: TrayItem): Promise<TrayProperties> {
  const all = await gdbusCall(
    session,
    item.busName,
    item.path,
    'org.freedesktop.DBus.Properties.GetAll',
    'org.kde.StatusNotifierItem',
  );
  return { status: textProperty(all, 'Status'), iconName: textProperty(all, 'IconName'), title: textProperty(all, 'Title') };
}

export interface MenuEntry {
  id: number;
  label: string;
  enabled: boolean;
  separator: boolean;
}

async function menuPath(session: DesktopSession, item: TrayItem): Promise<string> {
  const menu = await gdbusCall(session, item.busName, item.path, 'org.freedesktop.DBus.Properties.Get', 'org.kde.StatusNotifierItem', 'Menu');
  const m = /objectpath '([^']+)'/.exec(menu);
  if (!m) throw new Error(`no menu in ${menu}`);
  return m[1];
}

export async function trayMenu(session: DesktopSession, item: TrayItem): Promise<MenuEntry[]> {
  const layout = await gdbusCall(session, item.busName, await menuPath(session, item), 'com.canonical.dbusmenu.GetLayout', '0', '-1', '@as []');
  // The children of the root, each "<(ID, {props}, @av [])>".
  const entries: MenuEntry[] = [];
  for (const m of layout.matchAll(/<\((?:int32 )?(\d+), \{([^}]*)\}, (?:@av )?\[\]\)>/g)) {
    const props = m[2];
    const label = /'label': <'((?:[^'\\]|\\.)*)'>/.exec(props)?.[1] ?? '';
    entries.push({
      id: Number(m[1]),
      label,
      enabled: !/'enabled': <false>/.test(props),
      separator: /'type': <'separator'>/.test(props),
    });
  }
  return entries;
}

/** Presses a menu entry the way a panel does: a "clicked" event for its id. */
export async function pressMenu(session: DesktopSession, item: TrayItem, label: string): Promise<void> {
  const entry = (await trayMenu(session, item)).find((e) => e.label === label);
  if (!entry) throw new Error(`no menu entry ${label}`);
  await gdbusCall(session, item.busName, await menuPath(session, item), 'com.canonical.dbusmenu.Event', String(entry.id), 'clicked', '<int32 0>', 'uint32 0');
}

/** The process that owns a bus name in this session (the app owns its single-instance name). */
export async function busNamePid(session: DesktopSession, name: string): Promise<number> {
  const out = await gdbusCall(session, 'org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus.GetConnectionUnixProcessID', name);
  const m = /uint32 (\d+)/.exec(out);
  if (!m) throw new Error(`no pid in ${out}`);
  return Number(m[1]);
}

export const SINGLE_INSTANCE_NAME = 'com.talvane5.desktop.SingleInstance';

/** The app's process id once it has claimed its name on the session bus. */
export function appPid(session: DesktopSession): Promise<number> {
  return waitFor(
    () => busNamePid(session, SINGLE_INSTANCE_NAME).catch(() => 0),
    (pid) => pid > 0,
  );
}

export function processGone(pid: number): boolean {
  try {
    // A zombie has ended too; its parent (the driver) may not have reaped it yet.
    return readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1]?.startsWith('Z') ?? true;
  } catch {
    return true;
  }
}

/** Resolves with the time (Date.now) at which the process was first seen gone. */
export async function whenGone(pid: number, timeoutMs = 15_000): Promise<number> {
  const until = Date.now() + timeoutMs;
  while (!processGone(pid)) {
    if (Date.now() > until) throw new Error(`process ${pid} still running`);
    await new Promise((r) => setTimeout(r, 10));
  }
  return Date.now();
}

export interface CommandResult {
  ok: boolean;
  value?: unknown;
  error?: string;
}

/**
 * Calls a host command from the page's own world, through the host's relay, as the client's
 * channel does. `frame` picks the document that asks: the page itself (the default), or a
 * script to evaluate there that returns the window to ask from (an iframe's, say).
 */
export function callHost(
  driver: WebDriver,
  cmd: string,
  args: Record<string, unknown> = {},
  from = 'window',
  timeoutMs = 5000,
): Promise<CommandResult> {
  return driver.executeAsyncScript<CommandResult>(
    `const done = arguments[arguments.length - 1];
     const w = (${from});
     const doc = w.document;
     const id = 'e2e.' + Math.random().toString(36).slice(2);
     const timer = setTimeout(() => done({ ok: false, error: 'no answer' }), arguments[2]);
     doc.addEventListener('talvane-host-reply', function onReply(e) {
       const reply = JSON.parse(e.detail);
       if (reply.id !== id) return;
       doc.removeEventListener('talvane-host-reply', onReply);
       clearTimeout(timer);
       done(reply.ok ? { ok: true, value: reply.value } : { ok: false, error: reply.error });
     });
     doc.dispatchEvent(new w.CustomEvent('talvane-host-command', { detail: JSON.stringify({ id, cmd: arguments[0], args: arguments[1] }) }));`,
    cmd,
    args,
    timeoutMs,
  );
}

export async function pageReady(driver: WebDriver): Promise<void> {
  await waitFor(
    () => driver.executeScript<boolean>('return document.readyState === "complete" && !!window.talvaneDesktop'),
    (ready) => ready,
  );
}

// The development build's site, where the page's game socket finds its relay.
export const RELAY_PORT = 8043;

export interface Relay {
  closes: { code: number; reason: string }[];
  connected: Promise<void>;
  /** Sends text to every connected page as the realm would. */
  send(text: string): void;
  stop(): Promise<void>;
}

/** A stand-in relay on the development site's port: records how each page's socket closes. */
export async function startRelay(): Promise<Relay> {
  const server = await waitFor(
    () =>
      new Promise<WebSocketServer | null>((resolve) => {
        const s = new WebSocketServer({ host: '127.0.0.1', port: RELAY_PORT });
        s.once('listening', () => resolve(s));
        s.once('error', () => resolve(null));
      }),
    (s) => s !== null,
    10_000,
  );
  const closes: { code: number; reason: string }[] = [];
  const connected = new Promise<void>((resolve) =>
    server!.on('connection', (ws) => {
      resolve();
      ws.on('close', (code, reason) => closes.push({ code, reason: reason.toString() }));
    }),
  );
  return {
    closes,
    connected,
    send(text) {
      for (const client of server!.clients) client.send(text);
    },
    stop: () =>
      new Promise<void>((resolve) => {
        for (const client of server!.clients) client.terminate();
        server!.close(() => resolve());
      }),
  };
}

export interface UrlHandler {
  /** Every address the desktop handed to the stand-in handler so far, in order. */
  opened(): string[];
}

/**
 * The session's default handler for web, mail and phone addresses: a stand-in that only notes
 * what it was asked to open, so no browser or mail program ever starts in a test.
 */
export function installUrlHandler(session: DesktopSession): UrlHandler {
  const log = join(session.home, 'opened.txt');
  const script = join(session.home, 'open-url.sh');
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`);
  chmodSync(script, 0o755);
  const schemes = ['http', 'https', 'mailto', 'tel'];
  const applications = join(session.env.XDG_DATA_HOME!, 'applications');
  mkdirSync(applications, { recursive: true });
  writeFileSync(
    join(applications, 'talvane-e2e-opener.desktop'),
    ['[Desktop Entry]', 'Type=Application', 'Name=Opener', `Exec=${script} %u`, 'NoDisplay=true',
      `MimeType=${schemes.map((s) => `x-scheme-handler/${s};`).join('')}`, ''].join('\n'),
  );
  mkdirSync(session.env.XDG_CONFIG_HOME!, { recursive: true });
  writeFileSync(
    join(session.env.XDG_CONFIG_HOME!, 'mimeapps.list'),
    ['[Default Applications]', ...schemes.map((s) => `x-scheme-handler/${s}=talvane-e2e-opener.desktop`), ''].join('\n'),
  );
  return { opened: () => (existsSync(log) ? readFileSync(log, 'utf8').split('\n').filter(Boolean) : []) };
}
