// The sign-in key commands in the real app: against a real Secret Service (a private
// gnome-keyring), and on a desktop where there is none.
import { execFile, spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { createInterface } from 'node:readline';
import { afterEach, describe, expect, it } from 'vitest';
import { startDesktopSession, stopProcess, type DesktopSession } from '../support/desktop.ts';
import { driveApp, type DrivenApp } from '../support/app.ts';
import { appPid, callHost, pageReady, processGone } from './host-support.ts';

const run = promisify(execFile);
const bareBusConfig = fileURLToPath(new URL('../../../host/tests/bare-session-bus.conf', import.meta.url));
const KEY = '0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef';
const LIST = JSON.stringify({ v: 2, accounts: [{ name: 'Frodo', key: KEY, used: 1700000000000 }] });

function storeForeign(session: DesktopSession, user: string, value: string): Promise<unknown> {
  return new Promise((resolve, reject) => {
    const child = execFile(
      'secret-tool',
      ['store', '--label=foreign', 'service', 'com.talvane5.desktop', 'username', user],
      { env: session.env },
      (error) => (error ? reject(error) : resolve(undefined)),
    );
    child.stdin?.end(value);
  });
}

async function lookup(session: DesktopSession, user: string): Promise<string | null> {
  try {
    const { stdout } = await run('secret-tool', ['lookup', 'service', 'com.talvane5.desktop', 'username', user], { env: session.env });
    return stdout;
  } catch {
    return null; // secret-tool fails when there is no such entry
  }
}

describe('sign-in keys in the credential store', () => {
  let session: DesktopSession | undefined;
  let app: DrivenApp | undefined;
  const cleanups: (() => Promise<void>)[] = [];

  afterEach(async () => {
    await app?.quit();
    app = undefined;
    for (const cleanup of cleanups.splice(0)) await cleanup();
    await session?.close();
    session = undefined;
  });

  it('keeps both entries for both realms and never hands back a foreign value', async () => {
    session = await startDesktopSession({ keyring: true });
    app = await driveApp(session);
    const { driver } = app;
    await pageReady(driver);

    for (const realm of ['main', 'test']) {
      expect(await callHost(driver, 'signin_key_set', { realm, key: KEY })).toEqual({ ok: true, value: null });
      expect(await callHost(driver, 'signin_keys_set', { realm, doc: LIST })).toEqual({ ok: true, value: null });
      expect(await callHost(driver, 'signin_key_get', { realm })).toEqual({ ok: true, value: KEY });
      expect(await callHost(driver, 'signin_keys_get', { realm })).toEqual({ ok: true, value: LIST });
    }
    // Another program can read what we stored, under our service and the realm as the user.
    expect(await lookup(session, 'test.accounts')).toBe(LIST);
    for (const realm of ['main', 'test']) {
      expect(await callHost(driver, 'signin_key_delete', { realm })).toEqual({ ok: true, value: null });
      expect(await callHost(driver, 'signin_keys_delete', { realm })).toEqual({ ok: true, value: null });
      expect(await callHost(driver, 'signin_key_get', { realm })).toEqual({ ok: true, value: null });
    }
    expect(await callHost(driver, 'signin_key_delete', { realm: 'main' })).toEqual({ ok: true, value: null });

    await storeForeign(session, 'main', 'hello');
    expect(await lookup(session, 'main')).toBe('hello');
    expect(await callHost(driver, 'signin_key_get', { realm: 'main' })).toEqual({ ok: true, value: null });
    expect(await lookup(session, 'main')).toBeNull();

    expect(await callHost(driver, 'signin_key_set', { realm: 'Main', key: KEY })).toEqual({ ok: false, error: 'Unknown realm Main' });
    expect(await callHost(driver, 'signin_key_set', { realm: 'main', key: KEY.toUpperCase() })).toEqual({
      ok: false,
      error: 'Not a sign-in key.',
    });
    expect(await callHost(driver, 'signin_keys_get', {})).toEqual({
      ok: false,
      error: 'Command signin_keys_get is missing its argument `realm`.',
    });
    expect(await callHost(driver, 'signin_keys_wipe', { realm: 'main' })).toEqual({ ok: false, error: 'Command signin_keys_wipe not found' });
  });

  it('without a Secret Service the commands reject with the store\'s text and the app runs on', async () => {
    session = await startDesktopSession();
    // A bus on which no service can be started, standing in for a desktop without a store.
    const bus = spawn('dbus-daemon', [`--config-file=${bareBusConfig}`, '--nofork', '--print-address=1'], {
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    cleanups.push(() => stopProcess(bus));
    const address = await new Promise<string>((resolve) =>
      createInterface({ input: bus.stdout! }).once('line', (line) => resolve(line.trim())),
    );
    const bare: DesktopSession = { ...session, env: { ...session.env, DBUS_SESSION_BUS_ADDRESS: address } };
    app = await driveApp(bare);
    const { driver } = app;
    await pageReady(driver);
    const pid = await appPid(bare);

    for (const [cmd, args] of [
      ['signin_keys_get', { realm: 'main' }],
      ['signin_key_set', { realm: 'test', key: KEY }],
      ['signin_keys_delete', { realm: 'main' }],
    ] as const) {
      const result = await callHost(driver, cmd, args);
      expect(result.ok).toBe(false);
      expect(result.error).toContain('org.freedesktop.secrets');
    }
    expect(processGone(pid)).toBe(false);
    expect(await callHost(driver, 'tray_status', { name: 'Frodo' })).toEqual({ ok: true, value: null });
  });
});
