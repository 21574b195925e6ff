// "Switch account" as the page carries it out: the realm's switch line, the end of the game,
// and the new game's first lines. Whatever card the old game left open must neither swallow
// nor dress the new game's lines, and nothing of the old cards stays on screen.
import { describe, expect, it } from 'vitest';
import { PacketReader, ServerPacket as P } from '../link/index.ts';
import { createPacketDispatcher } from './dispatcher.ts';
import { createStoryRouting } from './lines/index.ts';
import { createClientStore } from './store.ts';
import { pkt, switchRecorder } from './testing.ts';
import { storeScreen } from './wiring.ts';

function page() {
  const store = createClientStore();
  const signIn = switchRecorder();
  const reconnects: number[] = [];
  const connection = {
    sendPing() {},
    sendPong() {},
    checkPingGap() {},
    sendHandshakeAnswer: async () => {},
    reconnect: () => reconnects.push(1),
  };
  const { routeLine, storyLog } = createStoryRouting({ store, signIn, siteOrigin: 'https://talvane5.net', clientVersion: 'desktop-1' });
  const dispatcher = createPacketDispatcher({
    store,
    connection,
    reader: new PacketReader(),
    scoreboard: { show() {} },
    notifier: { sendActionIndicator() {} },
    routeLine,
    signIn,
    story: storyLog,
  });
  const story = (...lines: string[]) => dispatcher.handle(lines.map((line) => pkt(P.WRITE_LINE_PACKET, line)).join(''));
  return { store, dispatcher, story, reconnects };
}

describe('an account switch', () => {
  it.each([
    ['a fight card open', ['TALVANE_CARD|fight|sword|The fight with a wight', 'You hit the wight for 4 damage.']],
    ['a one-line card whose next line is to be skipped', ['TALVANE_CARD_ONE|find|gem|You find a gem|Among the bones|gA gem|It glitters.']],
    ['a card table up', ['TALVANE_BJ|10h.7c|?|17||5|200|play||0|0']],
    ['a forge offer up', ['TALVANE_FORGE|sword~3~4']],
    ['a death card shown', ['TALVANE_CARD_ONE|death|death|You have died|Slain by a wight|bLost a life|Rest well']],
  ])('with %s leaves the new game a clean story', async (_left, oldLines) => {
    const p = page();
    p.story('Old game begins.', ...oldLines);
    p.story('TALVANE_SIGNIN_SWITCH:Ori');
    p.dispatcher.handle(pkt(P.SHUTDOWN_PACKET));
    // The sign-in plan settles, then the page connects again.
    await new Promise((settled) => setTimeout(settled, 0));
    expect(p.reconnects).toHaveLength(1);
    p.story('Welcome, traveller.', 'You stand in Bree.');
    expect(p.store.getState().messages).toEqual(['Welcome, traveller.', 'You stand in Bree.']);
    expect(p.store.getState().storyCard).toEqual({});
  });

  it('without the switch line, the end of the game is a farewell', () => {
    const p = page();
    p.story('Old game begins.');
    p.dispatcher.handle(pkt(P.SHUTDOWN_PACKET));
    expect(p.reconnects).toHaveLength(0);
    expect(p.store.getState().dialog.type).toBe('connectionClosed');
  });
});
