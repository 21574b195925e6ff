import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { createSignInKeyStore } from './key-store.ts';
import { fakeHost, hostAcceptsList, keyOf } from './fake-host.ts';

// Names meant to collide in letter case, to be long in bytes, or to be refused by one rule only.
const name = fc.oneof(
  fc.constantFrom('frodo', 'FRODO', 'Sam', 'sam', 'merry', 'pippin', 'bilbo', '', ' spaced ', 'bad\u0085c1', 'tab\tbad'),
  fc.constantFrom('\u4e01', '\u4e02', '\u4e03', 'é', '𠀀').chain((ch) => fc.integer({ min: 1, max: 63 }).map((n) => ch.repeat(n).slice(0, 63))),
);
const key = fc.constantFrom(...'0123456789abcdef').map(keyOf);

type Op =
  | { op: 'line'; text: string }
  | { op: 'forget'; name: string }
  | { op: 'signOut' }
  | { op: 'choose'; name: string | null }
  | { op: 'keyFor' };

const op: fc.Arbitrary<Op> = fc.oneof(
  fc.tuple(key, name).map(([k, n]) => ({ op: 'line' as const, text: `TALVANE_SIGNIN_KEY:${k}:${n}` })),
  key.map((k) => ({ op: 'line' as const, text: `TALVANE_SIGNIN_KEY:${k}` })),
  fc.constantFrom('TALVANE_SIGNIN_FAILED', 'TALVANE_SIGNIN_FORGET').map((text) => ({ op: 'line' as const, text })),
  name.map((n) => ({ op: 'line' as const, text: `TALVANE_SIGNIN_FORGET:${n}` })),
  name.map((n) => ({ op: 'forget' as const, name: n })),
  fc.constant({ op: 'signOut' as const }),
  fc.option(name, { nil: null }).map((n) => ({ op: 'choose' as const, name: n })),
  fc.constant({ op: 'keyFor' as const }),
);

describe('the kept list under any run of changes', () => {
  it('stays at most five, case-unique, newest first, and every document passes the host', async () => {
    await fc.assert(
      fc.asyncProperty(fc.array(op, { maxLength: 30 }), async (ops) => {
        const host = fakeHost();
        const refused: string[] = [];
        const set = host.listStore.set;
        host.listStore = {
          ...host.listStore,
          set: (realm, doc) => {
            if (!hostAcceptsList(doc)) refused.push(doc);
            return set(realm, doc);
          },
        };
        let clock = 0;
        const store = createSignInKeyStore({ listStore: host.listStore, keyStore: host.keyStore, now: () => ++clock });
        for (const step of ops) {
          if (step.op === 'line') store.line(step.text, 'main');
          else if (step.op === 'forget') void store.forget('main', step.name);
          else if (step.op === 'signOut') void store.signOut('main');
          else if (step.op === 'choose') store.choose(step.name);
          else {
            const offered = await store.keyFor('main');
            const list = await store.accounts('main');
            if (offered !== null) expect(list.map((a) => a.key)).toContain(offered);
          }
          const list = await store.accounts('main');
          expect(list.length).toBeLessThanOrEqual(5);
          const lower = list.map((a) => a.name.toLowerCase());
          expect(new Set(lower).size).toBe(lower.length);
          expect(list.map((a) => a.used)).toEqual([...list.map((a) => a.used)].sort((a, b) => b - a));
          const stored = host.lists.get('main');
          expect(stored === undefined ? [] : JSON.parse(stored).accounts).toEqual(list);
          if (step.op === 'line' && step.text.split(':').length === 3) {
            const n = step.text.split(':')[2];
            if (n !== '' && !/[\u0000-\u001f\u007f-\u009f]/.test(n)) expect(list[0]?.name).toBe(n);
          }
        }
        expect(refused).toEqual([]);
      }),
      { numRuns: 150 },
    );
  });
});
