// Self-update in the real app against the demo realm: the newer build installed and running a
// moment later, a tampered package refused with the old app still playing, an unknown size shown
// as an indeterminate bar, the download page offered when only the notice is readable, and
// nothing at all when the feed names the running version.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, readlinkSync, renameSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { By } from 'selenium-webdriver';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { startRealmSim, type RealmSim } from '../../../realm-sim/src/index.ts';
import type { UpdateKnob } from '../../../realm-sim/src/site/update.ts';
import { startDesktopSession, type DesktopSession } from '../support/desktop.ts';
import { appBinary, driveApp, waitFor, windowState, type DrivenApp } from '../support/app.ts';
import { pageReady } from './host-support.ts';

const root = fileURLToPath(new URL('../../..', import.meta.url));
const nextBinary = process.env.TALVANE_NEXT_BIN ?? `${root}build/host/talvane-next`;
const NEXT = execFileSync(nextBinary, ['--version']).toString().trim();
const RUNNING = execFileSync(appBinary, ['--version']).toString().trim();

describe('self-update in the real app', () => {
  let session: DesktopSession;
  let sim: RealmSim;
  let folder: string;
  let installed: string;
  let app: DrivenApp | undefined;

  beforeAll(async () => {
    session = await startDesktopSession();
    sim = await startRealmSim({ quiet: true });
    folder = mkdtempSync(join(tmpdir(), 'talvane-installed-'));
    installed = join(folder, 'talvane');
  });
  afterEach(async () => {
    await app?.quit();
    app = undefined;
  });
  afterAll(async () => {
    await sim?.close();
    await session?.close();
    if (folder) rmSync(folder, { recursive: true, force: true });
  });

  // A user-writable install of the running version, started by the driver, with the realm
  // publishing the newer build as the knob says.
  async function start(knob: UpdateKnob): Promise<DrivenApp> {
    // Put in place by rename, as an installer would: the last test's process may still hold the file.
    copyFileSync(appBinary, `${installed}.copy`);
    renameSync(`${installed}.copy`, installed);
    sim.site.update.setKnob(knob, NEXT, readFileSync(nextBinary));
    const checks = sim.site.update.feedRequests;
    app = await driveApp(session, ['--automation'], installed);
    await pageReady(app.driver);
    await waitFor(() => sim.site.update.feedRequests, (n) => n > checks);
    return app;
  }

  const dialogText = (driven: DrivenApp) =>
    driven.driver.executeScript<string>(
      `const d = [...document.querySelectorAll('[role="dialog"], [role="alertdialog"]')]
         .find((e) => e.textContent.includes('Update Available'));
       return d ? d.textContent : '';`,
    );

  // Records every percentage the dialog is handed, in the page, for the test to read back.
  const recordProgress = (driven: DrivenApp) =>
    driven.driver.executeScript(
      `const bridge = window.talvaneDesktop;
       const install = bridge.installUpdate;
       window.__progress = [];
       bridge.installUpdate = (report) => install((p) => { window.__progress.push(p); report(p); });`,
    );

  async function pressUpdateNow(driven: DrivenApp): Promise<void> {
    await waitFor(() => dialogText(driven), (text) => text.includes('Update now'));
    const button = await driven.driver.findElement(By.xpath("//button[normalize-space(.)='Update now']"));
    await button.click();
  }

  const appPid = () => {
    const out = execFileSync('pgrep', ['-f', `^${installed}`]).toString().trim().split('\n');
    return Number(out[0]);
  };

  // The file replaced by the newer build, then the same process running it (its executable link
  // names the file again instead of the deleted old one), with its window back.
  async function expectRestartedIntoNext(pid: number): Promise<void> {
    await waitFor(() => execFileSync(installed, ['--version']).toString().trim(), (v) => v === NEXT, 60_000);
    await waitFor(
      () => {
        try {
          return readlinkSync(`/proc/${pid}/exe`);
        } catch {
          return '';
        }
      },
      (exe) => exe === installed,
      30_000,
    );
    await waitFor(() => windowState(session), (state) => state === 'viewable', 30_000);
  }

  it('same version: no dialog', async () => {
    const driven = await start('same');
    // The check has been answered once the feed was read; give the page a moment to act on it.
    await new Promise((r) => setTimeout(r, 1500));
    expect(await dialogText(driven)).toBe('');
  });

  it('feed failure with a newer notice: the dialog offers the download page, not "Update now"', async () => {
    const driven = await start('feedFailure');
    const text = await waitFor(() => dialogText(driven), (t) => t.includes('to download'));
    expect(text).not.toContain('Update now');
  });

  it('bad signature: the failure text, the old version keeps running and stays connected', async () => {
    const driven = await start('badSignature');
    const pid = appPid();
    await pressUpdateNow(driven);
    const text = await waitFor(() => dialogText(driven), (t) => t.includes('could not be installed'), 60_000);
    expect(text).toContain('to download');
    expect(readlinkSync(`/proc/${pid}/exe`)).toBe(installed);
    expect(execFileSync(installed, ['--version']).toString().trim()).toBe(RUNNING);
    expect(readFileSync(installed).equals(readFileSync(appBinary))).toBe(true);
    expect(sim.relay.sessions.size).toBeGreaterThan(0);
  });

  // The page lives until the restart; read what it was told for as long as it answers.
  async function progressUntilRestart(driven: DrivenApp): Promise<Array<number | null>> {
    let seen: Array<number | null> = [];
    await waitFor(
      async () => {
        try {
          seen = await driven.driver.executeScript<Array<number | null>>('return window.__progress');
          return false;
        } catch {
          return true;
        }
      },
      (gone) => gone,
      60_000,
    );
    return seen;
  }

  it('unknown size: the progress stays indeterminate, then the new version runs', async () => {
    const driven = await start('unknownSize');
    const pid = appPid();
    await recordProgress(driven);
    await pressUpdateNow(driven);
    const seen = await progressUntilRestart(driven);
    await expectRestartedIntoNext(pid);
    expect(seen.length).toBeGreaterThan(0);
    expect(seen.every((p) => p === null)).toBe(true);
  });

  it('newer feed: "Update now", progress to 100, and the same process runs the new version', async () => {
    const driven = await start('newer');
    const pid = appPid();
    // A record the page keeps for its next start (as away/resume keeps the realm session).
    await driven.driver.executeScript(`localStorage.setItem('talvane.away.resume', 'kept across the update')`);
    await recordProgress(driven);
    await pressUpdateNow(driven);
    const seen = await progressUntilRestart(driven);
    await expectRestartedIntoNext(pid);
    expect(seen[0]).toBe(0);
    // The page restarts as soon as the install ends, so the last poll may come before the final
    // 100 arrives; that the percentages end at 100 is the update members' own test.
    expect(seen.every((p, i) => typeof p === 'number' && p <= 100 && (i === 0 || p >= seen[i - 1]!))).toBe(true);

    // The restart did not lose the page's stored records: a later start of the new version
    // still finds it.
    await driven.quit();
    app = await driveApp(session, ['--automation'], installed);
    await pageReady(app.driver);
    expect(await app.driver.executeScript(`return localStorage.getItem('talvane.away.resume')`)).toBe('kept across the update');
  });
});
