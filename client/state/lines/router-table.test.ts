// The router offers a line only to the forms it begins as, and sends every other line to the
// story at its first letter. Whatever the line, that must route exactly as trying every form in
// the fixed order does, through `routeLine` and through the router's own entry point alike.
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { parseCardLine } from '../story/index.ts';
import { AFTER_CARDS, BEFORE_CARDS, LINE_ROWS, createLineRouter, lineHeads, routeLine, type Route } from './router.ts';
import { startsWithAnyCase } from './text.ts';
import { recognised, rowOf, type FormsRow, type LineContext, type LineForm } from './types.ts';

const ctx: LineContext = {
  now: 5000,
  state: { settings: { uiStyle: 'legacy', mentionSound: true } },
  siteOrigin: 'https://talvane5.net',
  clientVersion: 'desktop-1.6.19 ravenread',
};

function everyFormInOrder(line: string): Route {
  for (const row of BEFORE_CARDS) {
    const result = row(line, ctx);
    if (result) return { kind: 'extension', result };
  }
  const card = parseCardLine(line);
  if (card) return { kind: 'card', card };
  for (const row of AFTER_CARDS) {
    const result = row(line, ctx);
    if (result) return { kind: 'extension', result };
  }
  return { kind: 'story' };
}

// Every registered beginning, a few of them in other cases, and a few that begin no form.
const heads = [
  ...new Set(
    lineHeads().flatMap(({ head, caseless }) => {
      const bare = head.endsWith(':') ? head.slice(0, -1) : head;
      return caseless ? [head, bare, head.toLowerCase(), head.slice(0, 8) + head.slice(8).toLowerCase()] : [head, bare];
    }),
  ),
  'TALVANE_card', 'TALVANE_X', 'TALVANE_', 'TALVANE__', 'Realm', 'Season',
];
const fields = fc.array(
  fc.oneof(
    fc.constantFrom('', '1', '12', '0.5', 'Ori', 'rain', 'staff', 'ent', 'like', 'gWon~bHurt', '3~40', 'share', `${'ab'.repeat(32)}`),
    fc.constantFrom('https://talvane5.net/hero.php', 'otpauth://totp/x', 'Ori=Rangers', '#aabbcc', 'lightning', 'x y'),
    fc.string({ maxLength: 4 }),
  ),
  { maxLength: 7 },
);
const line = fc
  .tuple(fc.constantFrom(...heads), fc.constantFrom(':', '|', '', '_', ' '), fields, fc.constantFrom(':', '|'), fc.constantFrom('', ' ', '\r'))
  .map(([head, first, parts, sep, end]) => `${head}${first}${parts.join(sep)}${end}`);

describe('the router table', () => {
  it('routes every feature line as trying every form in order would', () => {
    fc.assert(
      fc.property(line, (text) => {
        expect(routeLine(text, ctx)).toEqual(everyFormInOrder(text));
      }),
      { numRuns: 3000 },
    );
  });
});

/** The registered rows with every form's reader watched: which forms a line was offered to, and which took it. */
function watchedRows() {
  const offered: { head: string; took: boolean }[] = [];
  const rows = LINE_ROWS.map((row) => {
    if (row === null) return null;
    const forms = row.forms.map(([word, read]): LineForm => [
      word,
      (text, c) => {
        const result = read(text, c);
        offered.push({ head: row.prefix + word, took: result !== null });
        return result;
      },
    ]);
    // The rows match as the registered ones do: only their readers are watched.
    const watched: FormsRow = Object.assign(
      (text: string, c: LineContext) => {
        for (const [word, read] of forms) {
          const head = row.prefix + word;
          if (row.caseless ? startsWithAnyCase(text, head) : text.startsWith(head)) return read(text, c);
        }
        return null;
      },
      { prefix: row.prefix, forms, caseless: row.caseless },
    );
    return watched;
  });
  return { rows, offered };
}

describe('the router entry point', () => {
  it('offers every line of a registered form to that form, unless a form tried before it took the line', () => {
    const { rows, offered } = watchedRows();
    const story: string[] = [];
    const cards: string[] = [];
    const router = createLineRouter({
      dispatch() {},
      getState: () => ({ settings: { uiStyle: 'modern' } }),
      story: { storyLine: (text) => story.push(text), takeCardLine: () => cards.push('card') },
      siteOrigin: ctx.siteOrigin,
      clientVersion: ctx.clientVersion,
      now: () => 5000,
      rows,
    });
    fc.assert(
      fc.property(fc.constantFrom(...lineHeads()), fields, fc.constantFrom(':', '|'), ({ head }, parts, sep) => {
        const text = `${head}${parts.join(sep)}`;
        offered.length = 0;
        story.length = 0;
        cards.length = 0;
        router.line(text);
        const expected = routeLine(text, { ...ctx, state: { settings: { uiStyle: 'modern' } } });
        if (head.startsWith('TALVANE_CARD') || head.startsWith('TALVANE_BJ') || head.startsWith('TALVANE_FORGE')) {
          expect(cards.length > 0).toBe(expected.kind === 'card');
        } else {
          const own = offered.findIndex((o) => o.head === head);
          const takenBefore = offered.slice(0, own < 0 ? offered.length : own).some((o) => o.took);
          expect(own >= 0 || takenBefore, `${JSON.stringify(text)} never reached its form`).toBe(true);
        }
        expect(story.length > 0).toBe(expected.kind === 'story' || (expected.kind === 'extension' && expected.result.alsoStory));
      }),
      { numRuns: 2000 },
    );
  });

  it('takes a new form whose first letter no registered form begins with', () => {
    const quest = rowOf([['Quest begins: ', (text) => recognised([{ type: 'UPDATE_CHARACTER', data: { quest: text.slice(14) } }])]], '');
    const dispatched: unknown[] = [];
    const story: string[] = [];
    const router = createLineRouter({
      dispatch: (action) => dispatched.push(action),
      getState: () => ({ settings: {} }),
      story: { storyLine: (text) => story.push(text), takeCardLine() {} },
      siteOrigin: ctx.siteOrigin,
      clientVersion: ctx.clientVersion,
      rows: [...LINE_ROWS, quest],
    });
    router.line('Quest begins: the Lonely Mountain');
    router.line('Quiet falls.');
    expect(dispatched).toEqual([{ type: 'UPDATE_CHARACTER', data: { quest: 'the Lonely Mountain' } }]);
    expect(story).toEqual(['Quiet falls.']);
  });
});
