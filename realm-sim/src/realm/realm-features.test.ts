import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { S } from '../protocol.ts';
import { startRealmSim, type RealmSim } from '../index.ts';
import { Player } from '../testing/player.ts';
import { ResumingClient } from '../testing/resuming-client.ts';

describe('the realm features over the relay', () => {
  let sim: RealmSim;
  beforeAll(async () => {
    sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
  });
  afterAll(() => sim.close());

  async function entered(): Promise<{ p: Player; client: ResumingClient; lines: () => string[] }> {
    const client = new ResumingClient(sim.relayUrl('main')).start();
    const p = new Player(client);
    await p.enter('demo');
    const lines = () => client.packets.filter((x) => x.type === S.WRITE_LINE).map((x) => x.args[0]);
    return { p, client, lines };
  }

  it('answers the ledger before entering with a note and an end line, not an error', async () => {
    const client = new ResumingClient(sim.relayUrl('main')).start();
    const p = new Player(client);
    await p.expect(S.HANDSHAKE);
    p.chat('/deedcards');
    await p.line((l) => l.startsWith('TALVANE_DEEDS_NOTE:'));
    await p.line((l) => l === 'TALVANE_DEEDS_END:0:0:0:');
    expect(client.packets.some((x) => x.type === S.ERROR)).toBe(false);
    client.leave();
  });

  it('lists the ledger, wears only earned deeds and tells the titles by name', async () => {
    const { p, client } = await entered();
    p.chat('/deedcards');
    await p.line((l) => l === 'TALVANE_DEED:12:3:3:7:0:Wight-bane');
    await p.line((l) => l === 'TALVANE_DEED:31:1:4:1500:2000:Friend of Bree');
    await p.line((l) => l === 'TALVANE_DEED:40:0:3:0:10:Dragon-friend');
    await p.line((l) => /^TALVANE_DEED:44:.*:(.{30})$/.test(l));
    await p.line((l) => l === 'TALVANE_DEEDS_END:5:3:1:Wight-bane');

    p.chat('/title 40');
    await p.line((l) => l === 'You have not earned Dragon-friend yet.');
    p.chat('/title 31');
    await p.line((l) => /^TALVANE_TITLES:.*Thalion=Friend of Bree/.test(l));
    await p.line((l) => l === 'You now wear the title Friend of Bree.');
    p.chat('/title none');
    await p.line((l) => l.startsWith('TALVANE_TITLES:') && !l.includes('Thalion='));

    sim.features.extraDeeds = 300;
    sim.features.deedsSilent = true;
    const before = client.packets.length;
    p.chat('/deedcards');
    p.chat('/goal');
    await p.line((l) => l.startsWith('The realm has slain'));
    expect(client.packets.slice(before).some((x) => x.args[0]?.startsWith('TALVANE_DEED'))).toBe(false);
    sim.features.deedsSilent = false;
    p.chat('/deedcards');
    await p.line((l) => l.startsWith('TALVANE_DEED:399:'));
    sim.features.extraDeeds = 0;
    client.leave();
  });

  it('grows the goal with every kill and gives a day of reward when met', async () => {
    const { p } = await entered();
    sim.features.setGoal({ progress: 9, target: 10, bonusUntil: 0 });
    await p.line((l) => l.startsWith('TALVANE_GOAL:9:10:'));
    p.answer(1); // fight
    p.answer(0); // a Barrow-wight
    const met = await p.line((l) => l.startsWith('TALVANE_GOAL:10:10:'));
    const bonusUntil = Number(met.args[0].split(':')[4]);
    expect(bonusUntil).toBeGreaterThan(Date.now() / 1000);
    await p.line((l) => l.startsWith('The realm has met its goal!'));
    sim.features.setGoal({ target: 0 });
    await p.line((l) => /^TALVANE_GOAL:\d+:0:/.test(l));
    p.chat('/time');
    await p.line((l) => l.startsWith('Realm time: '));
  });

  it('answers the sky in each of its modes', async () => {
    const get = () => fetch(`${sim.httpOrigin}/realm-sky.php?map=1`);
    const normal = await get();
    expect(normal.headers.get('access-control-allow-origin')).toBe('*');
    const sky = await normal.json();
    expect(sky.lands).toHaveLength(25);
    expect(sky.lands.map((l: { weather: string }) => l.weather)).toEqual(expect.arrayContaining(['snow:1', 'custom:0.8:{"tint":"#ffb347"}']));
    sim.features.skyMode = 'empty';
    expect(await (await get()).json()).toEqual({ lands: [] });
    sim.features.skyMode = 'error';
    expect((await get()).status).toBe(500);
    sim.features.skyMode = 'not-json';
    await expect((await get()).json()).rejects.toThrow();
    sim.features.skyMode = 'never';
    const never = await Promise.race([get().then(() => 'answered'), new Promise((r) => setTimeout(() => r('waiting'), 300))]);
    expect(never).toBe('waiting');
    sim.features.skyMode = 'normal';
  });
});
