import { describe, expect, it } from 'vitest';
import { createSignInKeyStore } from './key-store.ts';
import { fakeHost, keyOf } from './fake-host.ts';
import { startSignedIn } from './start.ts';

function starting(store: ReturnType<typeof createSignInKeyStore>) {
  const calls: string[] = [];
  const started = startSignedIn(store, {
    plannedRealm: () => 'main',
    connect: () => calls.push('connect'),
    connectNotifier: () => calls.push('notifier'),
  });
  return { calls, started };
}

describe('starting the game', () => {
  it('connects at once without a key store', async () => {
    const { calls, started } = starting(createSignInKeyStore({}));
    expect(calls).toEqual(['connect', 'notifier']);
    await started;
  });

  it('plans first where accounts are kept, with the update check not waiting for the plan', async () => {
    const host = fakeHost();
    host.lists.set('main', JSON.stringify({ v: 2, accounts: [{ name: 'frodo', key: keyOf('a'), used: 1 }] }));
    host.hold();
    const store = createSignInKeyStore({ listStore: host.listStore, keyStore: host.keyStore });
    const { calls, started } = starting(store);
    await Promise.resolve();
    expect(calls).toEqual(['notifier']);
    host.release();
    await started;
    expect(calls).toEqual(['notifier', 'connect']);
    expect(await store.keyFor('main')).toBe(keyOf('a'));
  });

  it('still connects when the plan cannot read the store, and then offers no key', async () => {
    const host = fakeHost();
    host.lists.set('main', JSON.stringify({ v: 2, accounts: [{ name: 'frodo', key: keyOf('a'), used: 1 }] }));
    const store = createSignInKeyStore({ listStore: host.listStore });
    host.failing = true;
    const { calls, started } = starting(store);
    await started;
    expect(calls).toEqual(['notifier', 'connect']);
    // The store is back, but this page chose a password sign-in.
    host.failing = false;
    expect(await store.keyFor('main')).toBeNull();
  });
});
