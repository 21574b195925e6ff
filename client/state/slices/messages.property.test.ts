// The story's fast paths (growth in place within a batch, card updates found through the card
// marks) against the plain reading of the story's actions, through the real store: whatever the
// order of actions, batches and reads, every read sees the story the plain rules give, and
// nothing anyone has read changes afterwards.
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { addMessage, clearMessages, takeBackKillLines, updateStoryCard } from '../actions.ts';
import { createClientStore } from '../store.ts';
import { hasCardEntry, isKillLine, STORY_LIMIT } from './messages.ts';

function plainStory() {
  let story: string[] = [];
  return {
    get: () => story,
    add(message: string) {
      story = [...story, message].slice(-STORY_LIMIT);
    },
    update(id: string | number, message: string) {
      const head = `\u0001CARD{"id":${String(id)},`;
      const at = story.findIndex((entry) => entry.startsWith(head));
      if (at >= 0) story = story.map((entry, i) => (i === at ? message : entry));
    },
    takeBack() {
      let cut = story.length;
      let killed = false;
      while (cut > 0 && (story[cut - 1].trim() === '' || isKillLine(story[cut - 1]))) {
        if (isKillLine(story[cut - 1])) killed = true;
        cut--;
      }
      if (killed) story = story.slice(0, cut);
    },
    clear() {
      story = [];
    },
    has(id: string | number) {
      return story.some((entry) => entry.startsWith(`\u0001CARD{"id":${String(id)},`));
    },
  };
}

// Few ids, so that cards meet their own look-alikes, ids with commas and ids given as text.
const id = fc.oneof(fc.integer({ min: 1, max: 4 }), fc.constantFrom('2', '1,2', '3,', ''));
const card = fc.tuple(id, fc.string({ maxLength: 3 })).map(([n, v]) => `\u0001CARD{"id":${String(n)},"v":"${v}"}`);
const entry = fc.oneof(
  { weight: 4, arbitrary: fc.constantFrom('You walk on.', '', ' ', 'You killed it.', 'You have earned 1,250 experience.', 'x') },
  { weight: 2, arbitrary: card },
  { weight: 1, arbitrary: fc.constantFrom('\u0001', '\u0001CARD', '\u0001CARD{"id":') },
);

type Op =
  | { kind: 'add'; store: number; message: string; times: number; told: boolean }
  | { kind: 'update' | 'has'; store: number; id: string | number; message: string; told: boolean }
  | { kind: 'takeBack' | 'clear' | 'getState' | 'read' | 'batch'; store: number };

const store = fc.integer({ min: 0, max: 1 });
const op: fc.Arbitrary<Op> = fc.oneof(
  // `told`: the action says which card the entry is of, as the story log's do (when it has a whole-number id).
  { weight: 6, arbitrary: fc.record({ kind: fc.constant('add' as const), store, message: entry, times: fc.oneof({ weight: 9, arbitrary: fc.constant(1) }, { weight: 1, arbitrary: fc.constant(300) }), told: fc.boolean() }) },
  { weight: 4, arbitrary: fc.record({ kind: fc.constant('update' as const), store, id, message: entry, told: fc.boolean() }) },
  // A look at the story as the batch holds it, past its limit and untrimmed.
  { weight: 2, arbitrary: fc.record({ kind: fc.constant('has' as const), store, id, message: entry, told: fc.constant(false) }) },
  { weight: 3, arbitrary: fc.record({ kind: fc.constantFrom('takeBack' as const, 'clear' as const, 'getState' as const, 'read' as const, 'batch' as const), store }) },
);

/** The card an entry is of, as its writer knows it: only whole-number ids are told. */
function entryOf(message: string): { entryOf?: number } {
  const id = /^\u0001CARD\{"id":(\d+),/.exec(message)?.[1];
  return id === undefined ? {} : { entryOf: Number(id) };
}

describe('the story under any order of actions, batches and reads', () => {
  it('always reads as the plain rules say, and never changes what was read', () => {
    fc.assert(
      fc.property(fc.array(op, { minLength: 30, maxLength: 150 }), fc.array(fc.boolean(), { minLength: 1, maxLength: 8 }), (ops, batchSplits) => {
        const stores = [createClientStore(), createClientStore()];
        const models = [plainStory(), plainStory()];
        const seen: { list: readonly string[]; copy: string[] }[] = [];
        const look = (s: number) => {
          const list = stores[s].getState().messages;
          expect(list).toEqual(models[s].get());
          seen.push({ list, copy: list.slice() });
        };
        const run = (o: Op) => {
          const s = stores[o.store];
          const m = models[o.store];
          switch (o.kind) {
            case 'add':
              for (let i = 0; i < o.times; i++) {
                const message = o.times === 1 ? o.message : `${o.message}${i}`;
                s.dispatch(o.told ? { ...addMessage(message), ...entryOf(message) } : addMessage(message));
                m.add(message);
              }
              return;
            case 'update':
              s.dispatch(o.told ? { ...updateStoryCard(o.id, o.message), ...entryOf(o.message) } : updateStoryCard(o.id, o.message));
              m.update(o.id, o.message);
              return;
            case 'takeBack':
              s.dispatch(takeBackKillLines());
              m.takeBack();
              return;
            case 'clear':
              s.dispatch(clearMessages());
              m.clear();
              return;
            case 'has':
              expect(s.look((l) => l.cardEntry(o.id) !== null)).toBe(m.has(o.id));
              return;
            case 'getState':
              return look(o.store);
            case 'read':
              expect(s.look((l) => l.storyTail(STORY_LIMIT)).join('\n')).toBe(m.get().join('\n'));
              return;
            case 'batch':
              return;
          }
        };
        // The ops run in batches cut where a 'batch' op stands, on both stores at once.
        let group: Op[] = [];
        const flush = (split: boolean) => {
          const work = () => group.forEach(run);
          if (split) stores[0].batch(() => stores[1].batch(work));
          else work();
          group = [];
        };
        let b = 0;
        for (const o of ops) {
          if (o.kind === 'batch') flush(batchSplits[b++ % batchSplits.length]);
          else group.push(o);
        }
        flush(true);
        look(0);
        look(1);
        for (const { list, copy } of seen) expect(list).toEqual(copy);
      }),
      { numRuns: 150 },
    );
  });
});

describe('a story the batch has run past its limit', () => {
  const cardOf = (id: number, v: string) => `\u0001CARD{"id":${id},"v":"${v}"}`;
  it.each([
    ['the oldest entry, due to go, is gone already', 1, false],
    ['the entry after it stays', 2, true],
  ])('%s', (_name, id, kept) => {
    const store = createClientStore();
    store.batch(() => {
      store.dispatch(addMessage(cardOf(1, 'a')));
      store.dispatch(addMessage(cardOf(2, 'a')));
      for (let i = 0; i < STORY_LIMIT - 1; i++) store.dispatch(addMessage(`line ${i}`));
      // One past the limit, not yet trimmed: card 1 has left the story, card 2 has not.
      expect(store.look((l) => l.storyTail(STORY_LIMIT + 1).length)).toBe(STORY_LIMIT);
      expect(store.look((l) => l.cardEntry(id) !== null)).toBe(kept);
      store.dispatch(updateStoryCard(id, cardOf(id, 'b')));
    });
    const story = store.getState().messages;
    expect(story).toHaveLength(STORY_LIMIT);
    expect(story.includes(cardOf(id, 'b'))).toBe(kept);
    expect(story[0]).toBe(kept ? cardOf(2, 'b') : cardOf(2, 'a'));
  });
});

it('an update passes over an entry of its card that is due to go, to the one that stays', () => {
  const store = createClientStore();
  const entry = (v: string) => `\u0001CARD{"id":1,"v":"${v}"}`;
  store.batch(() => {
    store.dispatch(addMessage(entry('old')));
    for (let i = 0; i < STORY_LIMIT - 1; i++) store.dispatch(addMessage(i === 100 ? entry('kept') : `line ${i}`));
    store.dispatch(addMessage('one past the limit'));
    store.dispatch(updateStoryCard(1, entry('new')));
  });
  const story = store.getState().messages;
  expect(story[100]).toBe(entry('new'));
  expect(story.includes(entry('old'))).toBe(false);
});

describe('kill lines taken back from a story the batch has run past its limit', () => {
  it.each([
    // Entries in the batch past the limit, then kill lines: the oldest stay gone after the cut.
    ['a few past the limit', 10],
    ['more than the store lets a batch run past before trimming', 200],
  ])('%s', (_name, extra) => {
    const store = createClientStore();
    store.batch(() => {
      for (let i = 0; i < STORY_LIMIT + extra; i++) store.dispatch(addMessage(`line ${i}`));
      store.dispatch(addMessage('You killed it.'));
      store.dispatch(addMessage(''));
      store.dispatch(addMessage('You have earned 80 experience.'));
      store.dispatch(takeBackKillLines());
      store.dispatch(addMessage('after'));
    });
    const story = store.getState().messages;
    // As one action at a time: the newest 500 before the kill lines lost three of theirs to
    // them, and the line after them joined.
    const plain = Array.from({ length: STORY_LIMIT + extra }, (_, i) => `line ${i}`).slice(3 + extra);
    expect(story).toEqual([...plain, 'after']);
  });

  it('a story of nothing but kill lines is emptied, not cut into the entries already gone', () => {
    const store = createClientStore();
    store.batch(() => {
      store.dispatch(addMessage('first'));
      for (let i = 0; i < STORY_LIMIT; i++) store.dispatch(addMessage(i % 2 ? 'You killed it.' : ''));
      store.dispatch(takeBackKillLines());
      store.dispatch(addMessage('after'));
    });
    expect(store.getState().messages).toEqual(['after']);
  });
});
