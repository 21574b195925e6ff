import fc from 'fast-check';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { createRestartResume, RESUME_LIMIT_MS, RESUME_PASS_KEY, RESUME_SINCE_KEY } from './restart-resume.ts';
import { memoryStorage, sourceOf } from './test-fakes.ts';

const PASSES = ['a'.repeat(64), 'b'.repeat(64)];
const T0 = Date.UTC(2030, 0, 1);

type Step =
  | { kind: 'resume'; pass: number }
  | { kind: 'restarting'; seconds: number }
  | { kind: 'failed' }
  | { kind: 'closed' }
  | { kind: 'shutdown' }
  | { kind: 'handshake' }
  | { kind: 'name'; name: string }
  | { kind: 'leftRealm' }
  | { kind: 'forget' }
  | { kind: 'wait'; ms: number }
  // The clock moves on without timers firing: a page put to sleep.
  | { kind: 'sleep'; ms: number };

const step: fc.Arbitrary<Step> = fc.oneof(
  fc.record({ kind: fc.constant('resume' as const), pass: fc.integer({ min: 0, max: 1 }) }),
  fc.record({ kind: fc.constant('restarting' as const), seconds: fc.integer({ min: 0, max: 60 }) }),
  fc.constant({ kind: 'failed' as const }),
  fc.constant({ kind: 'closed' as const }),
  fc.constant({ kind: 'closed' as const }),
  fc.constant({ kind: 'shutdown' as const }),
  fc.constant({ kind: 'handshake' as const }),
  fc.record({ kind: fc.constant('name' as const), name: fc.constantFrom('Thalion', 'Ori', '') }),
  fc.constant({ kind: 'leftRealm' as const }),
  fc.constant({ kind: 'forget' as const }),
  fc.record({ kind: fc.constant('wait' as const), ms: fc.integer({ min: 0, max: 20_000 }) }),
  fc.record({ kind: fc.constant('sleep' as const), ms: fc.integer({ min: 0, max: 60_000 }) }),
);

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(T0);
});
afterEach(() => vi.useRealTimers());

it('any interleaving keeps one reconnect timer at most, never reconnects past the limit and stores what it holds', () => {
  fc.assert(
    fc.property(fc.array(step, { maxLength: 60 }), (steps) => {
      vi.clearAllTimers();
      vi.setSystemTime(T0);
      const storage = memoryStorage();
      let name = 'Thalion';
      let slept = 0;
      const now = () => Date.now() + slept;
      const reconnects: number[] = [];
      const restart = createRestartResume({
        dispatch: () => {},
        characterName: () => name,
        notes: { show() {}, clear() {} },
        storage: sourceOf(storage),
        now,
      });
      restart.bind({ resetReader() {}, reconnect: () => reconnects.push(now() - restart.state.startedAt) });
      for (const s of steps) {
        switch (s.kind) {
          case 'resume':
            restart.line(`TALVANE_RESUME:${PASSES[s.pass]}`);
            break;
          case 'restarting':
            restart.line(`TALVANE_RESTARTING:${s.seconds}`);
            break;
          case 'failed':
            restart.line('TALVANE_RESUME_FAILED');
            break;
          case 'closed':
            restart.closed();
            break;
          case 'shutdown':
            restart.shutdown();
            break;
          case 'handshake':
            restart.handshake();
            break;
          case 'name':
            name = s.name;
            restart.characterChanged(s.name || null);
            break;
          case 'leftRealm':
            restart.leftRealm();
            break;
          case 'forget':
            restart.forget();
            break;
          case 'wait':
            vi.advanceTimersByTime(s.ms);
            break;
          case 'sleep':
            slept += s.ms;
            break;
        }
        const state = restart.state;
        // Timers other than the reconnect one are the note's: at most one of each.
        expect(vi.getTimerCount()).toBeLessThanOrEqual(2);
        if (state.attemptPending) expect(state.resuming).toBe(true);
        expect(storage.getItem(RESUME_PASS_KEY)).toBe(state.pass);
        const since = storage.getItem(RESUME_SINCE_KEY);
        if (since !== null) {
          expect(state.resuming).toBe(true);
          expect(Number(since)).toBe(state.startedAt);
        }
        if (!state.resuming) expect(restart.resumeWith()).toBeNull();
      }
      for (const elapsed of reconnects) expect(elapsed).toBeLessThanOrEqual(RESUME_LIMIT_MS);
    }),
    { numRuns: 300, examples: [[[{ kind: 'restarting', seconds: 5 }, { kind: 'closed' }, { kind: 'sleep', ms: 60000 }, { kind: 'sleep', ms: 60000 }, { kind: 'wait', ms: 20000 }]]] },
  );
});
