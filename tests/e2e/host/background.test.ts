// Hidden behind the tray, the page keeps playing at full speed. A WebDriver command sent while
// the window is hidden ends the session, so the page keeps its own notes meanwhile and the test
// reads them once the window is shown again.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { startRealmSim, type RealmSim } from '../../../realm-sim/src/index.ts';
import { S, buttons } from '../../../realm-sim/src/protocol.ts';
import { storyChunks } from '../../../realm-sim/src/stream.ts';
import { startDesktopSession, type DesktopSession } from '../support/desktop.ts';
import { closeWindow, driveApp, waitFor, windowState, type DrivenApp } from '../support/app.ts';
import { pageReady, pressMenu, startTrayWatcher, type TrayWatcher } from './host-support.ts';

const SEED = 15;
const BYTES = 1024 * 1024;

function lastStoryLine(): string {
  const lines = Buffer.concat([...storyChunks(SEED, BYTES)]).toString('utf8').split('\n');
  for (let i = lines.length - 2; i > 0; i--) if (lines[i - 1] === String(S.WRITE_LINE)) return lines[i];
  throw new Error('no story line in the burst');
}

describe('behind the tray', () => {
  let session: DesktopSession;
  let sim: RealmSim | undefined;
  let tray: TrayWatcher | undefined;
  let app: DrivenApp | undefined;

  beforeEach(async () => {
    session = await startDesktopSession();
  });
  afterEach(async () => {
    await app?.quit();
    await tray?.stop();
    await sim?.close();
    app = tray = sim = undefined;
    await session.close();
  });

  it('a 250 ms page timer keeps its pace and a 1 MB story burst is all in when the window comes back', async () => {
    // The development build talks to the simulator at its fixed address.
    sim = await startRealmSim({ httpPort: 8043, realmPort: 43302, quiet: true });
    sim.setScenario({ script: [{ send: buttons(['Look', '', '', '', '', '', '', 'Quit'], true) }, { wait: 600_000 }] });
    tray = await startTrayWatcher(session);
    app = await driveApp(session);
    const { driver } = app;
    await pageReady(driver);
    const item = await tray.firstItem;
    await waitFor(
      () => driver.executeScript<boolean>(`return !!document.querySelector('.modern-btn:not([disabled])')`).catch(() => false),
      (ok) => ok,
      30_000,
    );
    await driver.executeScript(`window.__ticks = []; setInterval(() => window.__ticks.push(Date.now()), 250);`);

    await closeWindow(session);
    await waitFor(() => windowState(session), (s) => s === 'unmapped');
    const hiddenAt = Date.now();
    await new Promise((r) => setTimeout(r, 1000));
    await sim.faults.streamStory(BYTES / (1024 * 1024), SEED);
    await new Promise((r) => setTimeout(r, 2000));
    const shownAt = Date.now();
    await pressMenu(session, item, 'Show Talvane');
    await waitFor(() => windowState(session), (s) => s === 'viewable');

    const ticks = await driver.executeScript<number[]>('return window.__ticks');
    const hidden = ticks.filter((t) => t >= hiddenAt && t <= shownAt);
    const perSecond = hidden.length / ((shownAt - hiddenAt) / 1000);
    expect(perSecond, `${hidden.length} ticks in ${shownAt - hiddenAt} ms hidden`).toBeGreaterThanOrEqual(3);

    // The whole burst reached the store while hidden: its last line is on the page at once.
    const last = lastStoryLine();
    const shown = await driver.executeScript<string[]>(
      `return [...document.querySelectorAll('[aria-label="Story"] .story-line')].slice(-3).map((e) => e.textContent)`,
    );
    expect(shown.some((text) => text.includes(last)), `last lines: ${JSON.stringify(shown)}`).toBe(true);
  });
});
