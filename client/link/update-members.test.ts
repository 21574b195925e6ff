import { describe, expect, it, vi } from 'vitest';
import { FakeHostChannel } from './testing/fake-host-channel.ts';
import { createUpdateMembers, isNewerVersion, UPDATE_PROGRESS_EVENT } from './update-members.ts';

const record = { currentVersion: '1.6.19', version: '1.6.20', date: 'd', body: 'notes', rawJson: {} };
const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

function setUp(opts: { check?: () => unknown; notice?: () => Promise<Response> } = {}) {
  const channel = new FakeHostChannel();
  channel.answers['update:check'] = opts.check ?? (() => record);
  channel.answers['app:version'] = () => '1.6.19';
  const fetch = vi.fn(opts.notice ?? (async () => new Response(JSON.stringify({ version: '1.6.19' }))));
  const members = createUpdateMembers(channel, { noticeUrl: 'http://site.test/client/desktop-native.json', fetch });
  return { channel, fetch, members };
}

const failingCheck = () => {
  throw new Error('The update server answered 503.');
};

describe('isNewerVersion', () => {
  it.each([
    ['1.10', '1.9', true],
    ['1.6', '1.6.0', false],
    ['1.6.20', '1.6.19', true],
    ['1.6.19', '1.6.20', false],
    ['1.x', '1.0', false],
    ['2', '1.99', true],
  ])('%s newer than %s: %s', (a, b, newer) => {
    expect(isNewerVersion(a, b)).toBe(newer);
  });
});

describe('update check', () => {
  it('keeps the found update, calls back once, and checks only once per page', async () => {
    const { channel, members } = setUp();
    const callback = vi.fn();
    members.onUpdateAvailable(callback);
    members.onUpdateAvailable(callback);
    await flush();
    expect(callback).toHaveBeenCalledTimes(1);
    expect(members.canInstallUpdate()).toBe(true);
    expect(channel.commands()).toEqual(['update:check']);
  });

  it('does nothing when the feed names no newer version', async () => {
    const { fetch, members } = setUp({ check: () => null });
    const callback = vi.fn();
    members.onUpdateAvailable(callback);
    await flush();
    expect(callback).not.toHaveBeenCalled();
    expect(fetch).not.toHaveBeenCalled();
    expect(members.canInstallUpdate()).toBe(false);
  });

  it.each([
    ['a newer notice', async () => new Response(JSON.stringify({ version: '1.6.20' })), 1],
    ['a notice of the running version', async () => new Response(JSON.stringify({ version: '1.6.19' })), 0],
    ['a failed notice', async () => new Response(JSON.stringify({ version: '9' }), { status: 500 }), 0],
    ['a notice that is not JSON', async () => new Response('<html>'), 0],
    ['a notice with a numeric version', async () => new Response(JSON.stringify({ version: 2 })), 0],
    ['no network', async () => Promise.reject(new TypeError('Failed to fetch')), 0],
  ])('after a failed check, falls back to the notice: %s', async (_name, notice, calls) => {
    const { fetch, members } = setUp({ check: failingCheck, notice });
    const callback = vi.fn();
    members.onUpdateAvailable(callback);
    await flush();
    await flush();
    expect(callback).toHaveBeenCalledTimes(calls);
    expect(fetch).toHaveBeenCalledWith('http://site.test/client/desktop-native.json', { cache: 'no-store' });
    expect(members.canInstallUpdate()).toBe(false);
  });
});

describe('installUpdate', () => {
  it('rejects when no update is waiting', async () => {
    const { members } = setUp();
    await expect(members.installUpdate(() => {})).rejects.toThrow('No update is waiting.');
  });

  it.each([
    ['known size', { contentLength: 1000 }, [0, 25, 75, 100]],
    ['unknown size', {}, [null, null, null, null]],
  ])('turns the host events into percentages (%s), then restarts', async (_name, started, expected) => {
    const { channel, members } = setUp();
    channel.answers['update:install'] = () => {
      channel.emit(UPDATE_PROGRESS_EVENT, { event: 'Started', data: started });
      for (const chunkLength of [250, 500, 300]) channel.emit(UPDATE_PROGRESS_EVENT, { event: 'Progress', data: { chunkLength } });
      channel.emit(UPDATE_PROGRESS_EVENT, { event: 'Finished', data: null });
      return null;
    };
    members.onUpdateAvailable(() => {});
    await flush();
    const seen: Array<number | null> = [];
    await members.installUpdate((p) => seen.push(p));
    expect(seen).toEqual(expected);
    expect(channel.commands()).toEqual(['update:check', 'update:install', 'update:restart']);
    expect(channel.listeners.get(UPDATE_PROGRESS_EVENT)).toEqual([]);
  });

  it('rejects with the host error and does not restart when the install fails', async () => {
    const { channel, members } = setUp();
    channel.answers['update:install'] = () => {
      throw new Error("The update's signature does not verify.");
    };
    members.onUpdateAvailable(() => {});
    await flush();
    await expect(members.installUpdate(() => {})).rejects.toThrow("The update's signature does not verify.");
    expect(channel.commands()).not.toContain('update:restart');
  });
});
