import { connect } from 'node:net';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { RealmServer } from './server.ts';

afterEach(() => vi.useRealTimers());

describe('scripted scenarios', () => {
  it('stop waiting when the client leaves, so nothing outlives the connection', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const realm = new RealmServer({ port: 0, scenario: { script: [{ wait: 600_000 }, { send: 'late' }] }, log: () => {} });
    const port = await realm.listen();
    try {
      const socket = connect(port, '127.0.0.1');
      await realm.nextConnection();
      await vi.waitFor(() => expect(vi.getTimerCount()).toBe(1), { timeout: 5000, interval: 20 });
      socket.destroy();
      await vi.waitFor(() => expect(vi.getTimerCount()).toBe(0), { timeout: 5000, interval: 20 });
    } finally {
      await realm.close();
    }
  });
});
