// The tray as a player meets it: behind a (stand-in) desktop panel, and on a desktop without one.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { startDesktopSession, type DesktopSession } from '../support/desktop.ts';
import {
  closeWindow,
  driveApp,
  isRunning,
  launchApp,
  snapshotWindow,
  waitFor,
  watchMinimise,
  windowState,
  type DrivenApp,
  type MinimiseWatch,
  type RunningApp,
} from '../support/app.ts';
import {
  appPid,
  callHost,
  pageReady,
  pressMenu,
  startRelay,
  startTrayWatcher,
  trayMenu,
  trayProperties,
  whenGone,
  type Relay,
  type TrayItem,
  type TrayWatcher,
} from './host-support.ts';

describe('the tray', () => {
  let session: DesktopSession;
  let watcher: TrayWatcher | undefined;
  let driven: DrivenApp | undefined;
  let launched: RunningApp | undefined;
  let relay: Relay | undefined;
  let minimise: MinimiseWatch | undefined;

  beforeEach(async () => {
    session = await startDesktopSession();
  });
  afterEach(async () => {
    await driven?.quit();
    await launched?.stop();
    await watcher?.stop();
    await relay?.stop();
    await minimise?.stop();
    driven = launched = watcher = relay = minimise = undefined;
    await session.close();
  });

  const keepPlayingFile = () => join(session.env.XDG_CONFIG_HOME!, 'com.talvane5.desktop', 'keep-playing');

  it('without an indicator service closing minimises, never hides, and the game stays connected', async () => {
    relay = await startRelay();
    minimise = await watchMinimise(session);
    launched = launchApp(session);
    await waitFor(() => windowState(session), (s) => s === 'viewable');
    await waitFor(() => launched!.output(), (out) => out.includes('No tray icon:'));
    expect(launched.output()).toContain('No tray icon: no application-indicator service is running\n');
    await relay.connected;
    await closeWindow(session);
    await waitFor(() => minimise!.count(), (n) => n === 1);
    // The player is told why, in the window they come back to.
    await new Promise((r) => setTimeout(r, 300));
    await snapshotWindow(session, 'host-no-tray-notice');
    await closeWindow(session);
    await waitFor(() => minimise!.count(), (n) => n === 2);
    // Still in the task list (never unmapped), still running, still in the realm.
    expect(await windowState(session)).toBe('viewable');
    expect(isRunning(launched)).toBe(true);
    expect(relay.closes).toEqual([]);
  });

  it('a panel that starts after the app gets the tray, and closing then hides the window', async () => {
    launched = launchApp(session);
    await waitFor(() => launched!.output(), (out) => out.includes('No tray icon:'));
    watcher = await startTrayWatcher(session);
    const item = await watcher.firstItem;
    expect(await trayProperties(session, item)).toMatchObject({ status: 'Active', iconName: 'talvane-out-of-realm' });
    await closeWindow(session);
    await waitFor(() => windowState(session), (s) => s === 'unmapped');
    await pressMenu(session, item, 'Show Talvane');
    await waitFor(() => windowState(session), (s) => s === 'viewable');
  });

  it('closes to the tray, comes back from its menu, shows who is in the realm and quits leaving the realm', async () => {
    watcher = await startTrayWatcher(session);
    driven = await driveApp(session);
    const { driver } = driven;
    await pageReady(driver);
    const item: TrayItem = await watcher.firstItem;
    const pid = await appPid(session);

    // Before the page's first status report the title is the bare name; after it, the status.
    const first = await trayProperties(session, item);
    expect(first).toMatchObject({ status: 'Active', iconName: 'talvane-out-of-realm' });
    expect(['Talvane', 'Talvane — Not in the realm']).toContain(first.title);
    const menu = await trayMenu(session, item);
    expect(menu.map((e) => (e.separator ? '---' : `${e.label}${e.enabled ? '' : ' (disabled)'}`))).toEqual([
      'Show Talvane',
      'Not in the realm (disabled)',
      '---',
      'Quit Talvane (leaves the realm)',
    ]);

    // Close to the tray, bring the window back from the menu.
    await closeWindow(session);
    await waitFor(() => windowState(session), (s) => s === 'unmapped');
    await pressMenu(session, item, 'Show Talvane');
    await waitFor(() => windowState(session), (s) => s === 'viewable');

    // The character's name, padded as a page might send it.
    expect(await callHost(driver, 'tray_status', { name: '  Frodo  ' })).toEqual({ ok: true, value: null });
    expect(await trayProperties(session, item)).toEqual({
      status: 'Active',
      iconName: 'talvane-in-realm',
      title: 'Talvane — Frodo · in the realm',
    });
    expect((await trayMenu(session, item))[1].label).toBe('Frodo · in the realm');
    for (const args of [{ name: null }, { name: '' }, { name: '   ' }, {}]) {
      await callHost(driver, 'tray_status', { name: 'Sam' });
      expect(await callHost(driver, 'tray_status', args)).toEqual({ ok: true, value: null });
      expect(await trayProperties(session, item)).toMatchObject({ iconName: 'talvane-out-of-realm', title: 'Talvane — Not in the realm' });
    }

    // Switching keep-playing off while hidden shows the window and hides the tray, and is kept.
    await closeWindow(session);
    await waitFor(() => windowState(session), (s) => s === 'unmapped');
    expect(await callHost(driver, 'keep_playing_set', { on: false })).toEqual({ ok: true, value: null });
    await waitFor(() => windowState(session), (s) => s === 'viewable');
    expect((await trayProperties(session, item)).status).toBe('Passive');
    expect(readFileSync(keepPlayingFile(), 'utf8')).toBe('0');
    await callHost(driver, 'keep_playing_set', { on: true });
    expect((await trayProperties(session, item)).status).toBe('Active');
    expect(readFileSync(keepPlayingFile(), 'utf8')).toBe('1');

    // Quit from the tray: the page is told, answers, and the app is gone.
    await pressMenu(session, item, 'Quit Talvane (leaves the realm)');
    await whenGone(pid);
  });

  it('the keep-playing file is made only by a change', async () => {
    watcher = await startTrayWatcher(session);
    driven = await driveApp(session);
    await pageReady(driven.driver);
    // The page reports keep-playing on at start; that is no change, so nothing is written.
    await callHost(driven.driver, 'keep_playing_set', { on: true });
    expect(existsSync(keepPlayingFile())).toBe(false);
  });
});
