// Hostile lines: whatever the realm sends, the router and the story log neither throw nor stall,
// nothing reaches Object.prototype, and a line either changes state as its form says or reaches
// the story.
import fc from 'fast-check';
import { afterEach, describe, expect, it } from 'vitest';
import { createClientStore } from '../index.ts';
import { chooseEmblem, classifyLine, flattenStory, pictureKeys, readCardEntry, titleAndBody } from '../story/index.ts';
import { routeLine } from './router.ts';
import { createStoryRouting } from './routing.ts';

const ORIGIN = 'https://talvane5.net';
const VERSION = 'desktop-1.6.19 ravenread';
const KIB64 = 64 * 1024;

const PREFIXES = [
  'TALVANE_RESUME:', 'TALVANE_RESTARTING:', 'TALVANE_SIGNIN_KEY:', 'TALVANE_SIGNIN_SWITCH:', 'TALVANE_CARD|',
  'TALVANE_CARD_END|', 'TALVANE_CARD_ONE|', 'TALVANE_BJ|', 'TALVANE_BJ_END', 'TALVANE_FORGE|', 'TALVANE_OPEN:',
  'TALVANE_PASSKEY:', 'TALVANE_MFA_SETUP:', 'TALVANE_ISLE:', 'TALVANE_CLIENT:', 'TALVANE_REALMS:', 'TALVANE_REALM:',
  'TALVANE_PUSHTOKEN:', 'talvane_react:', 'TALVANE_ORDERS:', 'TALVANE_BANNERS:', 'TALVANE_TITLES:', 'TALVANE_DEED:',
  'TALVANE_DEEDS_NOTE:', 'TALVANE_DEEDS_END:', 'TALVANE_SIGN:', 'TALVANE_SIGN_REMOVE:', 'TALVANE_RAVENS:',
  'TALVANE_RAVEN:', 'TALVANE_RAVEN_RESULT:', 'TALVANE_RAVEN_END', 'TALVANE_MENTION:', 'TALVANE_RAVEN_CAPS:',
  'TALVANE_RAVEN_SENT:', 'TALVANE_RAVEN_SENT_END', 'TALVANE_AWAY:', 'TALVANE_AWAY_SIGNED_OUT', 'TALVANE_RIDDLE:',
  'TALVANE_SMOKE:', 'TALVANE_ENCOUNTER:ent:', 'TALVANE_ENCOUNTER:lock:', 'TALVANE_ENCOUNTER:', 'TALVANE_WEATHER:custom:',
  'TALVANE_SEASON:', 'TALVANE_FX:burst:', 'TALVANE_FX:', 'TALVANE_GOAL:', 'Realm time: ', 'Realm date: ',
  'Season event: ', 'Season effects: ', 'You killed it.', '\u0001CARD{"id":', '',
];

const field = fc.oneof(
  fc.string(),
  fc.stringMatching(/^[0-9]{1,20}$/),
  fc.constantFrom('', ':', '|', '~', '=', ',', ';', '#fff', '#123456', 'share', '?', '-12', '1.5', ' ', '\u0001', '\r'),
  fc.constantFrom('__proto__', 'constructor', 'prototype', '__proto__=x', 'constructor=y'),
  fc.json(),
  fc.constantFrom(`{"__proto__":{"polluted":1},"constructor":{"prototype":{"polluted":1}}}`, '{"colours":["#fff"]}'),
);

const hostileLine = fc
  .tuple(fc.constantFrom(...PREFIXES), fc.array(fc.tuple(field, fc.constantFrom(':', '|', '~', ',', '=', ' ', '')), { maxLength: 8 }))
  .map(([prefix, parts]) => prefix + parts.map(([f, sep]) => f + sep).join(''));

const prototypeKeys = () => Object.getOwnPropertyNames(Object.prototype).sort().join();
const before = prototypeKeys();

afterEach(() => {
  expect(prototypeKeys()).toBe(before);
  expect(({} as Record<string, unknown>).polluted).toBeUndefined();
});

describe('arbitrary lines', () => {
  it('never throw, and with cards off each line is either tabled or shown as it came', () => {
    fc.assert(
      fc.property(fc.array(hostileLine, { minLength: 1, maxLength: 30 }), (lines) => {
        const store = createClientStore({ settings: { storyCards: false } });
        const routing = createStoryRouting({ store, siteOrigin: ORIGIN, clientVersion: VERSION, mention: { chime() {}, flashTitle() {} } });
        for (const line of lines) {
          const route = routeLine(line, { now: 0, state: store.getState(), siteOrigin: ORIGIN, clientVersion: VERSION });
          const story = store.getState().messages;
          routing.routeLine(line);
          const after = store.getState().messages;
          if (route.kind === 'story' || (route.kind === 'extension' && route.result.alsoStory)) {
            expect(after.at(-1)).toBe(line.startsWith('\u0001CARD') ? line.slice(1) : line);
          } else {
            expect(after).toBe(story);
          }
        }
      }),
      { numRuns: 300 },
    );
  });

  it('never throw with cards on, and every card entry reads back', () => {
    fc.assert(
      fc.property(fc.array(hostileLine, { minLength: 1, maxLength: 40 }), (lines) => {
        const store = createClientStore();
        const routing = createStoryRouting({ store, siteOrigin: ORIGIN, clientVersion: VERSION });
        for (const line of lines) routing.routeLine(line);
        const story = store.getState().messages;
        for (const entry of story) if (entry.startsWith('\u0001CARD')) expect(readCardEntry(entry)).not.toBeNull();
        expect(() => flattenStory(story)).not.toThrow();
      }),
      { numRuns: 300 },
    );
  });

  it('lets no wire key reach a prototype of the records it makes', () => {
    const store = createClientStore();
    const routing = createStoryRouting({ store, siteOrigin: ORIGIN, clientVersion: VERSION });
    routing.routeLine('TALVANE_ORDERS:__proto__=Rangers,constructor=Iron,Sam=Elves');
    routing.routeLine('TALVANE_WEATHER:custom:0.5:{"__proto__":{"density":600},"shape":"ring"}');
    const orders = store.getState().deeds.orders as Record<string, string>;
    expect(Object.getPrototypeOf(orders)).toBe(Object.prototype);
    expect(Object.keys(orders)).toEqual(['__proto__', 'constructor', 'Sam']);
    expect(store.getState().season.weather.spec).toMatchObject({ shape: 'ring', density: 70 });
  });
});

/** The best of a few runs, in milliseconds. */
function timed(work: () => void, runs = 3): number {
  let best = Infinity;
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    work();
    best = Math.min(best, performance.now() - start);
  }
  return best;
}

const repeat = (unit: string, length: number) => unit.repeat(Math.ceil(length / unit.length)).slice(0, length);

// Each filler is what makes some pattern work hardest: runs of its separators, of the characters
// a greedy part takes, of white space before an unexpected end, or of the phrase a search restarts at.
const FILLERS = ['a', ':', '1:', 'a:', '|', '~', '=', ',', ' ', '{', '}', '.', '. a', ' !', '{"a":', 'You hit ', 'found and equipped ', 'takes 1 ', 'A Red ', '-'];
const TAILS = ['', 'x', ' \u0000', '.', ':1', '}'];
const HEADS = [...PREFIXES, 'Season event: a', 'Realm time: 7:05 (Day), '];

describe('no pattern backtracks on long lines', () => {
  const cases = HEADS.flatMap((head) => FILLERS.map((filler) => [head, filler] as const));

  it('routes a 64 KiB line in time that grows with its length, not with its square', () => {
    const store = createClientStore();
    const routing = createStoryRouting({ store, siteOrigin: ORIGIN, clientVersion: VERSION, mention: { chime() {}, flashTitle() {} } });
    const slow: string[] = [];
    for (const [head, filler] of cases) {
      const line = (n: number) => TAILS.map((tail) => head + repeat(filler, n) + tail);
      const run = (n: number) => () => {
        for (const text of line(n)) routing.routeLine(text);
        store.dispatch({ type: 'CLEAR_MESSAGES' });
      };
      const full = timed(run(KIB64));
      // Only a pass long enough to measure is compared: a quadratic one at 64 KiB is far past it.
      if (full > 20) {
        let ratio = full / timed(run(KIB64 / 2));
        // A busy machine can stall one measurement; a quadratic pattern stays slow when measured again.
        if (ratio > 3.5) ratio = timed(run(KIB64), 9) / timed(run(KIB64 / 2), 9);
        if (ratio > 3.5) slow.push(`${JSON.stringify(head)} + ${JSON.stringify(filler)}: ×${ratio.toFixed(1)} for twice the length`);
      }
    }
    expect(slow).toEqual([]);
  });

  it('reads a 64 KiB card text in time that grows with its length', () => {
    const slow: string[] = [];
    for (const filler of FILLERS) {
      const read = (n: number) => () => {
        const text = repeat(filler, n);
        classifyLine(text);
        chooseEmblem('', text, text);
        pictureKeys(text);
        titleAndBody({ title: '', lines: [text] });
      };
      const full = timed(read(KIB64));
      if (full > 20) {
        let ratio = full / timed(read(KIB64 / 2));
        if (ratio > 3.5) ratio = timed(read(KIB64), 9) / timed(read(KIB64 / 2), 9);
        if (ratio > 3.5) slow.push(`${JSON.stringify(filler)}: ×${ratio.toFixed(1)} for twice the length`);
      }
    }
    expect(slow).toEqual([]);
  });

  it('treats JSON nested too deep as not parsing', () => {
    const deep = `${'{"a":'.repeat(20000)}1${'}'.repeat(20000)}`;
    const store = createClientStore();
    const routing = createStoryRouting({ store, siteOrigin: ORIGIN, clientVersion: VERSION });
    routing.routeLine(`TALVANE_WEATHER:custom:0.5:${deep}`);
    routing.routeLine(`TALVANE_FX:burst:3:${deep}`);
    expect(store.getState().messages).toEqual([]);
    expect(['none', 'custom']).toContain(store.getState().season.weather.name);
  });
});
