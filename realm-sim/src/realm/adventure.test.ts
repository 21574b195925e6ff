import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { C, S, clientPacket } from '../protocol.ts';
import { startRealmSim, type RealmSim } from '../index.ts';
import { handshake, Player } from '../testing/player.ts';
import { ResumingClient } from '../testing/resuming-client.ts';

describe('the adventure over the relay', () => {
  let sim: RealmSim;
  beforeAll(async () => {
    sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
  });
  afterAll(() => sim.close());

  it('plays from the handshake through walking and a fight to quitting', async () => {
    const client = new ResumingClient(sim.relayUrl('main')).start();
    const p = new Player(client);
    const characters = await p.enter('demo');
    expect(characters).toEqual(['Thalion', 'Mirel', '', '', '', '', 'Switch account', 'Other']);

    const seen = new Set(client.packets.map((x) => x.type));
    for (const t of [S.NAME, S.LOCATION, S.ENERGY, S.STRENGTH, S.SPEED, S.MANA, S.LEVEL, S.GOLD, S.QUEST, S.POISON]) {
      expect(seen, `packet ${t} on entering`).toContain(t);
    }
    const lines = client.packets.filter((x) => x.type === S.WRITE_LINE).map((x) => x.args[0]);
    expect(lines.some((l) => /^TALVANE_RESUME:[0-9a-f]{64}$/.test(l))).toBe(true);
    expect(lines.some((l) => /^Realm time: \d{1,2}:\d{2} \((Day|Night)\), .+\.$/.test(l))).toBe(true);

    p.answer(13); // east
    const moved = await p.expect(S.LOCATION);
    expect(moved.args).toEqual(['1', '0', 'the Great East Road']);
    p.answer(9); // north
    expect((await p.expect(S.LOCATION)).args).toEqual(['1', '1', 'Archet']);
    await p.expect(S.FULL_BUTTONS);

    p.answer(1); // fight
    await p.expect(S.BUTTONS);
    p.answer(0); // a Barrow-wight
    await p.line((l) => l.startsWith('TALVANE_CARD|fight|'));
    await p.line((l) => l === 'You killed it.');
    await p.line((l) => l.startsWith('TALVANE_CARD|victory|'));
    await p.line((l) => /^TALVANE_CARD_END\|.*\|share$/.test(l));
    await p.line((l) => l.startsWith('TALVANE_CARD_ONE|'));
    await p.expect(S.EXP);
    await p.expect(S.FULL_BUTTONS);

    p.answer(7); // quit
    await p.expect(S.DEACTIVATE_CHAT);
    await p.expect(S.CLOSE_CONNECTION);
    expect((await client.whenEnded()).code).toBe(1000);
  });

  it('refuses a malformed handshake with an error and ends the game', async () => {
    const client = new ResumingClient(sim.relayUrl('test')).start();
    const p = new Player(client);
    await p.expect(S.HANDSHAKE);
    const bad = handshake();
    bad[3] = '12';
    for (const a of bad) p.answer(a);
    const err = await p.expect(S.ERROR);
    expect(err.args[0]).toMatch(/^Malformed handshake: the fourth answer/);
    await p.expect(S.CLOSE_CONNECTION);
    expect((await client.whenEnded()).code).toBe(1000);
  });

  it('answers bad client input with an error and keeps playing', async () => {
    const client = new ResumingClient(sim.relayUrl('main')).start();
    const p = new Player(client);
    await p.enter('input');
    client.send('x\0');
    expect((await p.expect(S.ERROR)).args[0]).toMatch(/Unknown client packet "x"/);
    client.send(`4\0${'a'.repeat(1024 * 1024)}\0`);
    expect((await p.expect(S.ERROR)).args[0]).toMatch(/too long/);
    client.send(clientPacket(C.PING));
    client.send(clientPacket(C.PING_REQUEST) + clientPacket(C.RESPONSE, 7200));
    p.answer(0); // the ping request's gap must not be taken for this answer
    await p.line((l) => l.startsWith('You are in the Prancing Pony'));
    expect(sim.connections().some((c) => c.received.some((r) => r.code === C.PING))).toBe(true);
    p.answer(7);
    expect((await client.whenEnded()).code).toBe(1000);
  });

  it('sends timed pings and lets players chat, mention, react and send ravens', async () => {
    const a = new Player(new ResumingClient(sim.relayUrl('main')).start());
    await a.enter('alpha', 0);
    const b = new Player(new ResumingClient(sim.relayUrl('main')).start());
    await b.enter('beta', 1);
    await a.expect(S.ADD_PLAYER, (x) => x[0] === 'Mirel');
    await a.line((l) => l === 'TALVANE_CLIENT:Mirel:desktop');

    b.chat('hello @Thalion');
    await a.expect(S.CHAT, (x) => x[0] === '(1) - Mirel: hello @Thalion');
    await a.line((l) => /^TALVANE_MENTION:Mirel:\d+:hello @Thalion$/.test(l));
    await b.line((l) => /^TALVANE_REACT:[0-9a-z]+:up:Gimrek$/.test(l));

    b.chat('/raven Thalion meet me at the Pony');
    await b.line((l) => l === 'TALVANE_RAVEN_RESULT:Your raven flies to Thalion.');
    await a.line((l) => /^TALVANE_RAVENS:[1-9]\d*$/.test(l));
    a.chat('/ravens');
    await a.line((l) => /^TALVANE_RAVEN:\d+:\d+:1:Mirel:meet me at the Pony$/.test(l));
    await a.line((l) => l === 'TALVANE_RAVEN_END');

    b.answer(7);
    await a.expect(S.REMOVE_PLAYER, (x) => x[0] === 'Mirel');
    a.answer(7);
    await a.c.whenEnded();
  });
  it('moves anywhere near home with Move To, sets signposts for everyone and sails the sub-realms', async () => {
    const a = new Player(new ResumingClient(sim.relayUrl('main')).start());
    await a.enter('travel', 0);
    const b = new Player(new ResumingClient(sim.relayUrl('main')).start());
    await b.enter('travel2', 1);

    a.answer(5); // Move To
    await a.expect(S.COORDINATES_DIALOG);
    a.answer(-1200);
    a.answer(900);
    expect((await a.expect(S.LOCATION)).args.slice(0, 2)).toEqual(['-1200', '900']);
    await a.line((l) => l === 'A signpost by Bilbo reads: "Beware: trolls to the east"');
    a.answer(5);
    await a.expect(S.COORDINATES_DIALOG);
    a.answer(5001);
    a.answer(0);
    await a.line((l) => l.startsWith('That is too far for one walk'));

    a.chat('/sign Fresh water here');
    const added = await b.line((l) => /^TALVANE_SIGN:\d+:-1200:900:Thalion:Fresh water here$/.test(l));
    const id = added.args[0].split(':')[1];
    a.chat('/unsign');
    await b.line((l) => l === `TALVANE_SIGN_REMOVE:${id}`);

    a.chat('/sail Tolfalas');
    await a.line((l) => l === 'TALVANE_REALM:4:');
    expect((await a.expect(S.LOCATION)).args).toEqual(['0', '24', 'The Landing of Tolfalas']);
    a.chat('/sail the Isles of the West');
    await a.line((l) => l === 'TALVANE_REALM:6:');
    a.chat('/sail home');
    await a.line((l) => l === 'TALVANE_REALM:0:');
    b.answer(7);
    a.answer(7);
    await a.c.whenEnded();
  });
});
