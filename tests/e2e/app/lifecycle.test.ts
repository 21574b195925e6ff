// One copy per session, and what closing the window or ending the session does.
import { execFile } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { promisify } from 'node:util';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { startDesktopSession, type DesktopSession } from '../support/desktop.ts';
import { startTrayWatcher, type TrayWatcher } from '../host/host-support.ts';
import { appBinary, closeWindow, driveApp, isRunning, launchApp, waitFor, windowState, type DrivenApp, type RunningApp } from '../support/app.ts';

const run = promisify(execFile);

describe('the app in a desktop session', () => {
  let session: DesktopSession;
  const started: RunningApp[] = [];
  let tray: TrayWatcher | undefined;

  // A stand-in panel, so that closing hides the window behind its tray icon.
  async function withTray(): Promise<void> {
    tray = await startTrayWatcher(session);
  }

  function start(): RunningApp {
    const app = launchApp(session);
    started.push(app);
    return app;
  }

  async function startAndShow(): Promise<RunningApp> {
    const app = start();
    await waitFor(() => windowState(session), (s) => s === 'viewable');
    return app;
  }


  beforeEach(async () => {
    session = await startDesktopSession();
  });
  afterEach(async () => {
    for (const app of started.splice(0)) await app.stop();
    await tray?.stop();
    tray = undefined;
    await session.close();
  });

  it('a second start hands over to the first, which shows its window again', async () => {
    await withTray();
    const first = await startAndShow();
    await closeWindow(session);
    await waitFor(() => windowState(session), (s) => s === 'unmapped');

    const second = start();
    const { code } = await second.exited;
    expect(code).toBe(0);
    await waitFor(() => windowState(session), (s) => s === 'viewable');
    expect(isRunning(first)).toBe(true);
  });

  it('five simultaneous starts leave exactly one running', async () => {
    const apps = Array.from({ length: 5 }, () => start());
    await waitFor(() => windowState(session), (s) => s === 'viewable');
    await waitFor(() => apps.filter(isRunning).length, (n) => n === 1);
    for (const app of apps.filter((a) => !isRunning(a))) expect(app.child.exitCode, app.output()).toBe(0);
  });

  it('with keep-playing on (the default), closing only hides the window', async () => {
    await withTray();
    const app = await startAndShow();
    await closeWindow(session);
    await waitFor(() => windowState(session), (s) => s === 'unmapped');
    await new Promise((r) => setTimeout(r, 2000)); // longer than any leave could take
    expect(isRunning(app)).toBe(true);
  });

  it('the session ending (an exit without a code) leaves the realm and exits 0', async () => {
    const app = await startAndShow();
    app.child.kill('SIGTERM');
    // The window stays while the leave is under way.
    expect(await windowState(session)).toBe('viewable');
    const { code } = await app.exited;
    expect(code).toBe(0);
  });

  describe('with keep-playing switched off by the player', () => {
    let driven: DrivenApp | undefined;
    afterEach(async () => {
      await driven?.quit();
      driven = undefined;
    });

    // The page's settings are the player's word: its report reaches the host when they change.
    async function startWithKeepPlayingOff(): Promise<DrivenApp> {
      driven = await driveApp(session);
      await waitFor(
        () => driven!.driver.executeScript<boolean>('return !!window.talvaneDesktop'),
        (ready) => ready,
      );
      await driven.driver.executeScript(`
        const store = window.talvaneDesktop.store;
        store.set('settings', { ...store.get('settings'), keepPlaying: false });
      `);
      await waitFor(() => readKeepPlayingFile(), (text) => text === '0');
      return driven;
    }

    function readKeepPlayingFile(): string | undefined {
      try {
        return readFileSync(join(session.env.XDG_CONFIG_HOME!, 'com.talvane5.desktop', 'keep-playing'), 'utf8');
      } catch {
        return undefined;
      }
    }

    async function appPid(): Promise<number> {
      const { stdout } = await run('pgrep', ['-f', '-n', `^${appBinary} --automation`]);
      return Number(stdout.trim());
    }

    async function exited(pid: number): Promise<void> {
      await waitFor(
        () => {
          try {
            process.kill(pid, 0);
            return false;
          } catch {
            return true;
          }
        },
        (gone) => gone,
      );
    }

    it('closing the window leaves the realm and ends the app', async () => {
      await startWithKeepPlayingOff();
      const pid = await appPid();
      await closeWindow(session);
      await exited(pid);
    });

    it('a second close while leaving does not take the window down early', async () => {
      await startWithKeepPlayingOff();
      const pid = await appPid();
      // Hold the page's answer back so the leave stays under way while we close again.
      await driven!.driver.executeScript(`
        window.addEventListener('talvane-host-event', (e) => e.stopImmediatePropagation(), { capture: true });
      `);
      await closeWindow(session);
      await closeWindow(session);
      expect(await windowState(session)).toBe('viewable');
      await exited(pid);
    });
  });
});
