// The native game connection from the page's side: commands in, events out through the main
// loop, against a realm stand-in on the game port.
import { createServer, type Server, type Socket } from 'node:net';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { startDesktopSession, type DesktopSession } from '../support/desktop.ts';
import { driveApp, waitFor, type DrivenApp } from '../support/app.ts';
import { callHost, pageReady } from './host-support.ts';

const GAME_PORT = 43302;

async function listenOnGamePort(): Promise<{ server: Server; peers: Socket[]; received: () => string }> {
  const peers: Socket[] = [];
  let text = '';
  const server = createServer((socket) => {
    peers.push(socket);
    socket.on('data', (d) => (text += d.toString('latin1')));
  });
  // The port may still be held for a moment by an earlier run.
  await waitFor(
    () =>
      new Promise<boolean>((resolve) => {
        server.once('error', () => resolve(false));
        server.listen(GAME_PORT, '127.0.0.1', () => resolve(true));
      }),
    (ok) => ok,
    10_000,
  );
  return { server, peers, received: () => text };
}

describe('the native game connection', () => {
  let session: DesktopSession;
  let app: DrivenApp | undefined;
  let server: Server | undefined;

  beforeEach(async () => {
    session = await startDesktopSession();
  });
  afterEach(async () => {
    await app?.quit();
    await new Promise((r) => (server ? server.close(r) : r(undefined)));
    app = server = undefined;
    await session.close();
  });

  it('reaches the realm, hands its text to the page whole and reports the close', async () => {
    const realm = await listenOnGamePort();
    server = realm.server;
    app = await driveApp(session);
    const { driver } = app;
    await pageReady(driver);
    await driver.executeScript(`window.__game = [];
      window.addEventListener('talvane-host-event', (e) => {
        if (e.detail.name.startsWith('game-')) window.__game.push([e.detail.name, e.detail.payload]);
      });`);

    expect(await callHost(driver, 'game_connect', { host: '127.0.0.1', port: 43303 })).toEqual({
      ok: false,
      error: 'Unsupported game server 127.0.0.1:43303',
    });
    expect(await callHost(driver, 'game_write', { data: 'x' })).toEqual({ ok: false, error: 'Not connected to the game.' });
    expect(await callHost(driver, 'game_connect', { host: '127.0.0.1', port: 43302 })).toEqual({ ok: true, value: null });
    expect(await callHost(driver, 'game_write', { data: '' })).toEqual({ ok: true, value: null });
    expect(await callHost(driver, 'game_write', { data: '4\u0000' })).toEqual({ ok: true, value: null });
    await waitFor(() => realm.received(), (t) => t === '4\u0000');

    const [peer] = realm.peers;
    peer.write(Buffer.from([0xc3]));
    await new Promise((r) => setTimeout(r, 50));
    peer.write(Buffer.from([0xa9, 0xe9, 0x61]));
    await new Promise((r) => setTimeout(r, 50));
    peer.end();
    const events = await waitFor(
      () => driver.executeScript<[string, unknown][]>('return window.__game'),
      (list) => list.some(([name]) => name === 'game-close'),
    );
    const text = events.filter(([name]) => name === 'game-data').map(([, payload]) => payload).join('');
    expect(text).toBe('ééa');
    expect(events.at(-1)).toEqual(['game-close', null]);
  });
});
