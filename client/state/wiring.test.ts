import { describe, expect, it } from 'vitest';
import type { PacketDispatcher } from './dispatcher.ts';
import type { RealmRestart } from './seams.ts';
import { connectDispatcher } from './wiring.ts';

// The connection's three hooks, captured so the test plays the socket.
function fakeConnection() {
  const hooks: { data?: (text: string) => void; switch?: () => boolean; disconnect?: () => boolean } = {};
  return {
    hooks,
    setSwitchHandler: (h: () => boolean) => (hooks.switch = h),
    setDisconnectHandler: (h: () => boolean) => (hooks.disconnect = h),
    connect: (h: (text: string) => void) => (hooks.data = h),
  };
}

describe('connecting the dispatcher', () => {
  it.each(['disconnect', 'switch'] as const)('text still waiting is handled before the %s handler runs', (which) => {
    const events: string[] = [];
    const dispatcher = {
      handle: (text: string) => events.push(`handled ${text.length}`),
      switchHandler: () => (events.push('switch'), true),
    } as unknown as PacketDispatcher;
    const restart = { closed: () => (events.push('closed'), false) } as unknown as RealmRestart;
    const connection = fakeConnection();
    // Every slice uses up the budget, and the later task never comes on its own.
    let clock = 0;
    connectDispatcher(connection, dispatcher, restart, {
      sliceChars: 10,
      budgetMs: 1,
      now: () => clock++,
      later: () => undefined,
    });
    connection.hooks.data!('x\n'.repeat(20));
    expect(events).toEqual(['handled 10']);
    connection.hooks[which]!();
    expect(events.filter((e) => e.startsWith('handled')).length).toBe(4);
    expect(events.at(-1)).toBe(which === 'switch' ? 'switch' : 'closed');
  });
});
