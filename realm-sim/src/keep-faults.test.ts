import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { startRealmSim, type RealmSim } from './index.ts';
import { S } from './protocol.ts';
import { faultCommand } from './realm/keep-faults.ts';
import { handshake, Player } from './testing/player.ts';
import { ResumingClient } from './testing/resuming-client.ts';

const PASS_LINE = /^TALVANE_RESUME:([0-9a-f]{64})$/;
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

describe('keep-in-play faults', () => {
  let sim: RealmSim;
  beforeAll(async () => {
    sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
  });
  afterEach(() => sim.faults.clear());
  afterAll(() => sim.close());

  const player = () => new Player(new ResumingClient(sim.relayUrl('main')).start());

  async function restartAndResume(opts: Parameters<RealmSim['faults']['restart']>[0]) {
    const p = player();
    await p.enter('keep', 0);
    sim.faults.restart({ seconds: 1, downMs: 200, ...opts });
    await p.line((l) => l === 'TALVANE_RESTARTING:1');
    const pass = sim.world.resumePasses.size > 0 ? [...sim.world.resumePasses.keys()].at(-1)! : '';
    await p.c.whenEnded();
    await sleep(250);
    return pass;
  }

  it('a refused resume answers TALVANE_RESUME_FAILED and leads through signing in', async () => {
    const pass = await restartAndResume({ refuseResume: true });
    const back = player();
    await back.expect(S.HANDSHAKE);
    for (const a of handshake({ resumeWith: pass })) back.answer(a);
    await back.line((l) => l === 'TALVANE_RESUME_FAILED');
    await back.expect(S.BUTTONS, (a) => a[0] === 'Log in');
    back.c.leave();
  });

  it('a realm that stays away refuses connections until the faults are cleared', async () => {
    await restartAndResume({ staysAway: true });
    const during = player();
    expect((await during.c.whenEnded()).code).not.toBe(1000);
    sim.faults.clear();
    const back = player();
    await back.expect(S.HANDSHAKE);
    back.c.leave();
  });

  it('withheld choices: no buttons after the fault, timed pings go on; a new game plays normally', async () => {
    sim.faults.timedPingMs(100);
    const p = player();
    await p.enter('keep', 1);
    sim.faults.withholdChoices();
    p.answer(0);
    await p.line((l) => l.startsWith('You are in'));
    const at = p.c.packets.length;
    await p.expect(S.TIMED_PING);
    await p.expect(S.TIMED_PING);
    expect(p.c.packets.slice(at).filter((x) => x.type === S.BUTTONS || x.type === S.FULL_BUTTONS)).toEqual([]);
    p.c.leave();
    const fresh = player();
    await fresh.enter('keep', 1);
    fresh.c.leave();
  });

  it('away in the background too long: signed out, chat off, connection closed; "/back" in time keeps it', async () => {
    sim.faults.awaySignOutMs(150);
    const stays = player();
    await stays.enter('keep', 0);
    stays.chat('/afk background');
    stays.chat('/back');
    await stays.line((l) => l === 'Welcome back.');
    await sleep(250);
    expect(stays.c.packets.some((x) => x.type === S.WRITE_LINE && x.args[0] === 'TALVANE_AWAY_SIGNED_OUT')).toBe(false);
    stays.c.leave();

    const p = player();
    await p.enter('keep', 1);
    p.chat('/afk background');
    await p.line((l) => l === 'TALVANE_AWAY_SIGNED_OUT');
    await p.expect(S.DEACTIVATE_CHAT);
    await p.expect(S.CLOSE_CONNECTION);
  });

  it('a held character stays in the realm after its connection ends, then leaves', async () => {
    sim.faults.holdCharacterMs(300);
    const p = player();
    await p.enter('keep', 0);
    p.c.leave();
    await p.c.whenEnded();
    await sleep(100);
    expect(sim.world.present.has('thalion')).toBe(true);
    const again = player();
    await again.signIn('keep');
    await again.line((l) => /which character will you play/i.test(l));
    await again.expect(S.BUTTONS);
    again.answer(0);
    await again.line((l) => l === 'Thalion is already in the realm.');
    await sleep(300);
    expect(sim.world.present.has('thalion')).toBe(false);
    again.c.leave();
  });

  it('"/restart" typed in realm chat restarts the realm and the pass brings the character back', async () => {
    const p = player();
    await p.enter('keep', 0);
    p.chat('/restart 1 0.2');
    await p.line((l) => l.startsWith('The realm restarts in 1 s'));
    const latest = PASS_LINE.exec((await p.line((l) => PASS_LINE.test(l))).args[0])![1];
    await p.line((l) => l === 'TALVANE_RESTARTING:1');
    await p.c.whenEnded();
    await sleep(250);
    const back = player();
    await back.expect(S.HANDSHAKE);
    for (const a of handshake({ resumeWith: latest })) back.answer(a);
    expect((await back.expect(S.NAME)).args).toEqual(['Thalion']);
    back.c.leave();
  });

  it.each([
    ['/fault ping 0', /Write \/fault ping/],
    ['/fault hold x', /Write \/fault hold/],
    ['/restart soon', /Write \/restart/],
    ['/fault', /^Faults:/],
    ['/fault refuse-resume on', /refused/],
  ])('%s answers clearly', (text, reply) => {
    expect(faultCommand(sim.world, text)?.[0]).toMatch(reply);
  });

  it('text that is no fault command is left to the realm', () => {
    expect(faultCommand(sim.world, '/ravens')).toBeNull();
  });
});
