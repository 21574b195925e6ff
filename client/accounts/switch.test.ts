// "Switch account" with the real key store behind the router and the dispatcher: the realm's
// switch line, the end of the game (or the socket closing), the picker for the other kept
// accounts, and the next handshake's key.
import { describe, expect, it } from 'vitest';
import { PacketReader, ServerPacket as P } from '../link/index.ts';
import { createClientStore, createPacketDispatcher } from '../state/index.ts';
import { createStoryRouting } from '../state/lines/index.ts';
import { createSignInKeyStore } from './key-store.ts';
import { createPickerChannel } from './picker-channel.ts';
import { fakeHost, keyOf } from './fake-host.ts';

const pkt = (type: number, ...args: string[]) => [type, ...args].map((l) => `${l}\n`).join('');

function page(kept: [string, string, number][]) {
  const host = fakeHost();
  host.lists.set('main', JSON.stringify({ v: 2, accounts: kept.map(([name, key, used]) => ({ name, key, used })) }));
  const picker = createPickerChannel();
  const signIn = createSignInKeyStore({ listStore: host.listStore, keyStore: host.keyStore, ask: picker.ask });
  const store = createClientStore();
  const reconnects: (string | null)[] = [];
  const connection = {
    sendPing() {},
    sendPong() {},
    checkPingGap() {},
    sendHandshakeAnswer: async () => {},
    // What the next handshake would offer, asked the moment the page connects again.
    reconnect: () => void signIn.keyFor('main').then((key) => reconnects.push(key)),
  };
  const { routeLine, storyLog } = createStoryRouting({ store, signIn, realm: () => 'main', siteOrigin: 'https://talvane5.net', clientVersion: 'desktop-1' });
  const dispatcher = createPacketDispatcher({
    store,
    connection,
    reader: new PacketReader(),
    scoreboard: { show() {} },
    notifier: { sendActionIndicator() {} },
    routeLine,
    signIn: {
      switching: () => signIn.switching(),
      takeSwitch: () => signIn.takeSwitch(),
      planSwitch: (leaving) => signIn.carryOut('main', 'switch', leaving),
      chooseNone: () => signIn.choose(null),
    },
    story: storyLog,
  });
  return { signIn, picker, dispatcher, reconnects, store, host };
}

const settle = () => new Promise((done) => setTimeout(done, 0));

describe('switching accounts', () => {
  it.each([
    ['the game ends', (p: ReturnType<typeof page>) => p.dispatcher.handle(pkt(P.SHUTDOWN_PACKET))],
    ['the socket closes', (p: ReturnType<typeof page>) => expect(p.dispatcher.switchHandler()).toBe(true)],
  ])('offers the other kept account when %s, and signs in with it', async (_, end) => {
    const p = page([
      ['frodo', keyOf('a'), 2],
      ['sam', keyOf('b'), 1],
    ]);
    p.signIn.choose('frodo');
    p.dispatcher.handle(pkt(P.WRITE_LINE_PACKET, 'TALVANE_SIGNIN_SWITCH:Frodo'));
    end(p);
    await settle();
    const asked = p.picker.current();
    expect(asked?.request).toEqual({ reason: 'switch', names: ['sam'], leaving: 'Frodo' });
    expect(p.reconnects).toEqual([]);
    asked!.answer('sam');
    await settle();
    expect(p.reconnects).toEqual([keyOf('b')]);
  });

  it('goes to a password sign-in without asking when the only named account is left', async () => {
    const p = page([
      ['frodo', keyOf('a'), 2],
      ['', keyOf('c'), 1],
    ]);
    p.dispatcher.handle(pkt(P.WRITE_LINE_PACKET, 'TALVANE_SIGNIN_SWITCH:frodo'));
    p.dispatcher.handle(pkt(P.SHUTDOWN_PACKET));
    await settle();
    expect(p.picker.current()).toBeNull();
    expect(p.reconnects).toEqual([null]);
  });

  it('"Another account" reconnects offering no key', async () => {
    const p = page([
      ['frodo', keyOf('a'), 2],
      ['sam', keyOf('b'), 1],
      ['merry', keyOf('d'), 3],
    ]);
    p.dispatcher.handle(pkt(P.WRITE_LINE_PACKET, 'TALVANE_SIGNIN_SWITCH:frodo'));
    p.dispatcher.handle(pkt(P.SHUTDOWN_PACKET));
    await settle();
    expect(p.picker.current()?.request.names).toEqual(['merry', 'sam']);
    p.picker.current()!.answer(null);
    await settle();
    expect(p.reconnects).toEqual([null]);
  });
});
