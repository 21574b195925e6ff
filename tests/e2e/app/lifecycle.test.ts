// One copy per session, and what closing the window or ending the session does.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { startDesktopSession, type DesktopSession } from '../support/desktop.ts';
import { closeWindow, isRunning, launchApp, waitFor, windowState, type RunningApp } from '../support/app.ts';

describe('the app in a desktop session', () => {
  let session: DesktopSession;
  const started: RunningApp[] = [];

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

  function setKeepPlaying(value: string) {
    const dir = join(session.env.XDG_CONFIG_HOME!, 'com.talvane5.desktop');
    mkdirSync(dir, { recursive: true });
    writeFileSync(join(dir, 'keep-playing'), value);
  }

  beforeEach(async () => {
    session = await startDesktopSession();
  });
  afterEach(async () => {
    for (const app of started.splice(0)) await app.stop();
    await session.close();
  });

  it('a second start hands over to the first, which shows its window again', async () => {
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
    for (const app of apps.filter((a) => !isRunning(a))) expect(app.child.exitCode).toBe(0);
  });

  it('with keep-playing on (the default), closing only hides the window', async () => {
    const app = await startAndShow();
    await closeWindow(session);
    await waitFor(() => windowState(session), (s) => s === 'unmapped');
    await new Promise((r) => setTimeout(r, 2000)); // longer than any leave could take
    expect(isRunning(app)).toBe(true);
  });

  it.each([
    ['keep-playing off, window closed', '0\n', (s: DesktopSession) => closeWindow(s)],
    ['session ends (no exit code)', '1', async (_s: DesktopSession, app: RunningApp) => void app.child.kill('SIGTERM')],
  ])('%s: the app leaves the realm and exits 0', async (_name, keepPlaying, trigger) => {
    setKeepPlaying(keepPlaying);
    const app = await startAndShow();
    await trigger(session, app);
    // The window stays while the leave is under way.
    expect(await windowState(session)).toBe('viewable');
    const { code } = await app.exited;
    expect(code).toBe(0);
  });

  it('a second close while leaving does not start a second leave', async () => {
    setKeepPlaying('0');
    const app = await startAndShow();
    await closeWindow(session);
    await closeWindow(session);
    // Neither close may take the window down before the leave finishes.
    expect(await windowState(session)).toBe('viewable');
    const { code } = await app.exited;
    expect(code).toBe(0);
  });
});
