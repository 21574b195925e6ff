// The leaving handshake in the real app: the page is told, leaves the realm and answers; the app
// exits when it does, or after its time limit when it does not.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { startDesktopSession, type DesktopSession } from '../support/desktop.ts';
import { closeWindow, driveApp, waitFor, windowState, type DrivenApp } from '../support/app.ts';
import { appPid, callHost, pageReady, processGone, startRelay, whenGone, type Relay } from './host-support.ts';

// The page hears the event; a silent page swallows it before the client's bridge can answer.
async function watchLeaving(app: DrivenApp, silent: boolean): Promise<void> {
  await app.driver.executeScript(
    `window.__leaving = [];
     window.addEventListener('talvane-host-event', (e) => {
       if (e.detail.name !== 'talvane-leaving') return;
       window.__leaving.push(Date.now());
       if (arguments[0]) e.stopImmediatePropagation();
     }, { capture: true });`,
    silent,
  );
}

describe('leaving the realm', () => {
  let session: DesktopSession;
  let app: DrivenApp | undefined;
  let relay: Relay | undefined;

  beforeEach(async () => {
    session = await startDesktopSession();
  });
  afterEach(async () => {
    await app?.quit();
    await relay?.stop();
    app = relay = undefined;
    await session.close();
  });

  // Keep-playing off as the player's setting says it: the page reports its settings at start,
  // after the host has read its file, so the report is what counts.
  async function start(keepPlaying: boolean): Promise<{ app: DrivenApp; pid: number }> {
    app = await driveApp(session);
    await pageReady(app.driver);
    await waitFor(() => windowState(session), (s) => s === 'viewable');
    expect(await callHost(app.driver, 'keep_playing_set', { on: keepPlaying })).toEqual({ ok: true, value: null });
    return { app, pid: await appPid(session) };
  }

  // Closing the window with keep-playing off; returns how long the app took to be gone.
  async function closeAndTime(pid: number): Promise<number> {
    const closedAt = Date.now();
    await closeWindow(session);
    return (await whenGone(pid)) - closedAt;
  }

  it('a responsive page leaves with 4000 "Leaving" and the app exits well before a silent page lets it', async () => {
    relay = await startRelay();
    const responsive = await start(false);
    // The page connects to its realm by itself as it starts.
    await relay.connected;
    await watchLeaving(responsive.app, false);
    const before = relay.closes.length;
    const answered = await closeAndTime(responsive.pid);
    await waitFor(() => relay!.closes.length, (n) => n > before);
    expect(relay.closes.slice(before)).toEqual([{ code: 4000, reason: 'Leaving' }]);
    await responsive.app.quit();

    const silent = await start(false);
    await watchLeaving(silent.app, true);
    const unanswered = await closeAndTime(silent.pid);

    // The time limit is 1.5 s from the event, which cannot come before the close.
    expect(unanswered).toBeGreaterThanOrEqual(1450);
    expect(unanswered).toBeLessThan(1500 + 3000);
    expect(answered + 700).toBeLessThan(unanswered);
  });

  it('two quits in quick succession send one event and the app exits once, at the time limit', async () => {
    const { app: driven, pid } = await start(false);
    await watchLeaving(driven, true);
    await closeWindow(session);
    process.kill(pid, 'SIGTERM'); // the session ending: an exit without a code
    await closeWindow(session);
    await new Promise((r) => setTimeout(r, 400));
    expect(await driven.driver.executeScript('return window.__leaving.length')).toBe(1);
    expect(processGone(pid)).toBe(false);
    expect(await windowState(session)).toBe('viewable');
    await whenGone(pid);
  });

  it('leaving_done with no leave under way exits at once, without a leave', async () => {
    const { app: driven, pid } = await start(true);
    await watchLeaving(driven, false);
    await callHost(driven.driver, 'leaving_done').catch(() => undefined);
    // No event reached the page, so no leave (and no time limit) was started: the answer itself
    // ended the run.
    expect(await driven.driver.executeScript('return window.__leaving.length').catch(() => 0)).toBe(0);
    await whenGone(pid);
  });
});
