import { createHash } from 'node:crypto';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startRealmSim, type RealmSim } from './index.ts';
import { mulberry32, storyChunks } from './stream.ts';
import { ResumingClient } from './testing/resuming-client.ts';

const TEN_MB = 10 * 1024 * 1024;

describe('relay integrity across cuts', () => {
  let sim: RealmSim;
  beforeAll(async () => {
    sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
  });
  afterAll(() => sim.close());

  it('reassembles 20 seeded 10 MB streams cut at 200 offsets without losing, repeating or reordering a byte', async () => {
    let midCharacter = 0;
    for (let seed = 1; seed <= 20; seed++) {
      const stream = Buffer.concat([...storyChunks(seed, TEN_MB)]);
      const want = { bytes: stream.length, sha256: createHash('sha256').update(stream).digest('hex') };
      const rnd = mulberry32(seed * 7919);
      const cuts = Array.from({ length: 10 }, () => 1 + Math.floor(rnd() * (want.bytes - 1)));
      midCharacter += cuts.filter((o) => (stream[o] & 0xc0) === 0x80).length;

      sim.setScenario({ story: { seed, bytes: TEN_MB } });
      sim.faults.cutAt(cuts);
      const client = new ResumingClient(sim.relayUrl('main'), { readPackets: false }).start();
      const end = await client.whenEnded(60_000);

      // the realm ends the story with the close packet, which the client must get too
      const got = client.bytes();
      const tail = '3\n';
      expect(end.code).toBe(1000);
      expect(client.resumes).toBe(new Set(cuts).size);
      expect(got.length).toBe(want.bytes + tail.length);
      expect(got.subarray(want.bytes).toString()).toBe(tail);
      expect(createHash('sha256').update(got.subarray(0, want.bytes)).digest('hex')).toBe(want.sha256);
    }
    // the seeds must actually exercise cuts inside characters, or the test proves less than it says
    expect(midCharacter).toBeGreaterThan(10);
  }, 240_000);
});
