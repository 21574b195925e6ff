import { WebSocket } from 'ws';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { startRealmSim, type RealmSim } from './index.ts';
import { C, S, clientPacket, line, packet } from './protocol.ts';
import { handshake, Player } from './testing/player.ts';
import { ResumingClient } from './testing/resuming-client.ts';

/** Opens a raw socket and resolves with how it was closed. */
function closeOf(url: string): Promise<{ code: number; reason: string; opened: boolean }> {
  return new Promise((resolve) => {
    const ws = new WebSocket(url);
    let opened = false;
    ws.on('open', () => (opened = true));
    ws.on('error', () => {});
    ws.on('close', (code, reason) => resolve({ code, reason: reason.toString(), opened }));
  });
}

const story = (n: number) => Array.from({ length: n }, (_, i) => line(`line ${i} é`)).join('');

describe('faults and control', () => {
  let sim: RealmSim;
  beforeAll(async () => {
    sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
  });
  afterEach(() => {
    sim.faults.clear();
    sim.setScenario('adventure');
  });
  afterAll(() => sim.close());

  it('plays a script and records what the client sent', async () => {
    sim.setScenario({
      script: [
        { send: packet(S.HANDSHAKE) },
        { expect: { code: C.RESPONSE, field: 'BETA' } },
        { send: packet(S.STRING_DIALOG, 'Who goes there?') },
        { expect: { code: C.RESPONSE, field: /^Frodo$/ } },
        { send: line('Welcome, Frodo.') },
        { close: true },
      ],
    });
    const conn = sim.nextConnection();
    const p = new Player(new ResumingClient(sim.relayUrl('main')).start());
    await p.expect(S.HANDSHAKE);
    p.answer('BETA');
    await p.expect(S.STRING_DIALOG);
    p.c.send(clientPacket(C.PING));
    p.answer('Frodo');
    await p.line((l) => l === 'Welcome, Frodo.');
    expect((await p.c.whenEnded()).code).toBe(1000);
    expect((await conn).received.map(({ code, field }) => ({ code, field }))).toEqual([
      { code: C.RESPONSE, field: 'BETA' },
      { code: C.PING, field: undefined },
      { code: C.RESPONSE, field: 'Frodo' },
    ]);
  });

  it('passes on what the client writes before the realm has answered the relay', async () => {
    sim.setScenario({ script: [{ expect: { code: C.RESPONSE, field: 'early' } }, { close: true }] });
    sim.faults.slowRealmConnect(300);
    const conn = sim.nextConnection();
    const ws = new WebSocket(`${sim.relayUrl('main')}?session=${'e'.repeat(32)}`);
    ws.on('open', () => ws.send(clientPacket(C.RESPONSE, 'early')));
    await new Promise((resolve) => ws.on('close', resolve));
    expect((await conn).received.map(({ field }) => field)).toEqual(['early']);
  });

  it('cuts the socket at a byte offset; the resume continues from exactly there', async () => {
    const text = story(200);
    sim.setScenario({ script: [{ send: text }, { close: true }] });
    sim.faults.cutAt([1001]);
    const c = new ResumingClient(sim.relayUrl('main')).start();
    await c.whenEnded();
    expect(c.closes.map((x) => x.code)).toEqual([1006, 1000]);
    let sum = 0;
    const boundaries = c.chunks.map((b) => (sum += b.length));
    expect(boundaries).toContain(1001);
    expect(c.bytes().toString()).toBe(text + '3\n');
  });

  it('stalls: bytes wait in the relay and arrive in order afterwards', async () => {
    const p = new Player(new ResumingClient(sim.relayUrl('main')).start());
    await p.enter('stall');
    sim.faults.stall(60_000);
    const before = p.c.received;
    p.answer(0); // look
    await new Promise((r) => setTimeout(r, 150));
    expect(p.c.received).toBe(before);
    sim.faults.stall(0);
    await p.line((l) => l.startsWith('You are in'));
    p.answer(7);
    await p.c.whenEnded();
  });

  it('black-holes a socket; after the client gives up on it, a resume delivers what was held', async () => {
    const p = new Player(new ResumingClient(sim.relayUrl('main')).start());
    await p.enter('hole');
    sim.faults.blackHole();
    const before = p.c.received;
    await sim.faults.streamStory(0.01);
    await new Promise((r) => setTimeout(r, 100));
    expect(p.c.received).toBe(before);
    p.c.ws!.close(4001, 'Silent');
    await p.c.until(() => p.c.received >= before + 0.01 * 1024 * 1024, 5000, 'the held story');
    expect(p.c.closes.map((x) => x.code)).toEqual([4001]);
    p.answer(7);
    await p.c.whenEnded();
  });

  it('refuses resumes with 4004 while asked to', async () => {
    sim.setScenario({ script: [{ send: story(50) }, { wait: 60_000 }] });
    sim.faults.refuseResumes();
    sim.faults.cutAt([100]);
    const c = new ResumingClient(sim.relayUrl('main')).start();
    expect(await c.whenEnded()).toEqual({ code: 4004, reason: 'Resume refused' });
  });

  it.each([1000, 1001, 1011, 4004, 4321])('closes the sockets with code %i on request', async (code) => {
    const p = new Player(new ResumingClient(sim.relayUrl('main'), { maxResumes: 0 }).start());
    await p.expect(S.HANDSHAKE);
    sim.faults.closeWith(code, 'asked');
    expect(await p.c.whenEnded()).toEqual({ code, reason: 'asked' });
    // codes the client does not retry end the session on the relay too
    expect(sim.sessions().some((s) => s.id === p.c.session)).toBe(code === 4321);
  });

  it('refuses bad resumes and bad session ids with 4004, keeping the session', async () => {
    const c = new ResumingClient(sim.relayUrl('main')).start();
    await new Player(c).expect(S.HANDSHAKE);
    const base = sim.relayUrl('main');
    const cases: [string, RegExp][] = [
      [`?session=${c.session}&resume=1&got=${c.received + 1}`, /beyond the \d+ bytes sent/],
      [`?session=${c.session}&resume=1&got=-1`, /byte count/],
      [`?session=nobody-here&resume=1&got=0`, /Unknown session/],
      [`?session=${c.session}`, /already in use/],
      [`?session=bad%20id`, /session id/],
    ];
    for (const [q, reason] of cases) {
      const r = await closeOf(base + q);
      expect(r.code, q).toBe(4004);
      expect(r.reason, q).toMatch(reason);
    }
    expect(c.closes).toEqual([]);
    c.leave();
  });

  it('announces a restart, is away for a while, then accepts the resume pass', async () => {
    const p = new Player(new ResumingClient(sim.relayUrl('main')).start());
    await p.enter('restart', 1);
    sim.faults.restart({ seconds: 2, downMs: 300 });
    const pass = (await p.line((l) => /^TALVANE_RESUME:[0-9a-f]{64}$/.test(l))).args[0].split(':')[1];
    await p.line((l) => l === 'TALVANE_RESTARTING:2');
    await p.expect(S.SHUTDOWN);
    expect((await p.c.whenEnded()).code).toBe(1000);

    const during = await closeOf(`${sim.relayUrl('main')}?session=during-restart`);
    expect(during.code).toBe(1011);

    await new Promise((r) => setTimeout(r, 350));
    const back = new Player(new ResumingClient(sim.relayUrl('main')).start());
    await back.expect(S.HANDSHAKE);
    for (const a of handshake({ resumeWith: pass })) back.answer(a);
    expect((await back.expect(S.NAME)).args).toEqual(['Mirel']);
    await back.line((l) => /^TALVANE_RESUME:[0-9a-f]{64}$/.test(l) && !l.endsWith(pass));

    // a pass is good once
    const again = new Player(new ResumingClient(sim.relayUrl('main')).start());
    await again.expect(S.HANDSHAKE);
    for (const a of handshake({ resumeWith: pass })) again.answer(a);
    await again.line((l) => l === 'TALVANE_RESUME_FAILED');
    again.c.leave();
    back.answer(7);
    await back.c.whenEnded();
  });

  it('streams megabytes of story to an open game at full speed', async () => {
    const p = new Player(new ResumingClient(sim.relayUrl('main'), { keepBytes: false }).start());
    await p.expect(S.HANDSHAKE);
    const before = p.c.received;
    await sim.faults.streamStory(2);
    await p.c.until(() => p.c.received - before >= 2 * 1024 * 1024, 10_000, 'two megabytes');
    expect(p.c.packets.filter((x) => x.type === S.WRITE_LINE).length).toBeGreaterThan(10_000);
    p.c.leave();
  });
});
