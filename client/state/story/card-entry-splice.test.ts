// The open card's entry is spliced line by line rather than written out again: every entry the
// story holds must still be exactly the card's record as JSON, whatever the lines hold.
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { createClientStore } from '../index.ts';
import { cardEntry, readCardEntry, writeCardEntry, type StoryCard } from './card-record.ts';
import { createStoryLog } from './story-log.ts';

function feedAll(lines: string[]) {
  const store = createClientStore();
  const entries: string[] = [];
  const log = createStoryLog({
    dispatch: (action) => {
      if (typeof action.message === 'string' && action.message.startsWith('\u0001CARD')) entries.push(action.message);
      store.dispatch(action);
    },
    getState: () => store.getState(),
    look: (looker) => store.look(looker),
  });
  store.batch(() => {
    for (const line of lines) if (!log.cardLine(line)) log.storyLine(line);
  });
  return { entries, story: store.getState().messages };
}

describe('the open card written line by line', () => {
  it.each([
    ['quotes and backslashes', ['He says "run".', 'C:\\path\\to', '\\"', '"lines":["x"]']],
    ['characters JSON escapes', ['tab\there', 'bell\u0007', '\u2028 and \u2029', 'nul\u0000']],
    ['letters beyond ASCII', ['Éowyn → Rhûn', '🐉 ⚔ ✦', 'a lone \ud800 surrogate']],
    ['a blank line after the first', ['First.', '', '   ', 'Last.']],
  ])('%s: every written entry is the record as JSON, its share offer withdrawn too', (_name, body) => {
    const { entries, story } = feedAll([
      'Before.',
      'TALVANE_CARD|fight|monster|The fight with "it"',
      ...body,
      'TALVANE_CARD_END|gWon~bHurt|3~50|share',
      // A newer card's offer withdraws this one's: its entry is written again.
      'TALVANE_CARD|victory|victory|Next',
      'TALVANE_CARD_END|gWon|1~2|share',
    ]);
    expect(entries.length).toBeGreaterThan(body.length);
    for (const entry of entries) {
      const card = readCardEntry(entry);
      expect(card).not.toBeNull();
      expect(entry).toBe(cardEntry(card!));
    }
    expect(readCardEntry(story[1])).toMatchObject({
      lines: body.filter((line, i) => i > 0 || line.trim() !== '').map((line) => line.trimEnd()),
      share: false,
    });
    expect(readCardEntry(story[2])).toMatchObject({ title: 'Next', share: true });
  });

  it('starts afresh from the whole record when the card changed between two lines', () => {
    const store = createClientStore();
    const log = createStoryLog({ dispatch: (a) => store.dispatch(a), getState: () => store.getState(), look: (f) => store.look(f) });
    const feed = (...lines: string[]) => lines.forEach((line) => log.cardLine(line) || log.storyLine(line));
    feed('TALVANE_CARD|find||A chest', 'It creaks.');
    log.share(1);
    feed('It opens.');
    const entry = store.getState().messages[0];
    expect(readCardEntry(entry)).toMatchObject({ shared: true, lines: ['It creaks.', 'It opens.'] });
    expect(entry).toBe(cardEntry(readCardEntry(entry)!));
  });
});

describe('the card writer', () => {
  // Any text, lone surrogates and control characters included.
  const text = fc.string({ unit: fc.oneof(fc.constantFrom('"', '\\', '\n', '\u0001', '\u2028', '\ud800', '\udc00'), fc.string({ unit: 'binary', minLength: 1, maxLength: 1 }), fc.string({ unit: 'grapheme', minLength: 1, maxLength: 1 })) });
  const chip = fc.record({ tone: fc.constantFrom('good', 'bad', 'info'), text });
  const card = fc.record(
    {
      id: fc.oneof(fc.nat(), fc.double()),
      kind: text,
      emblem: text,
      title: text,
      sub: text,
      lines: fc.array(text, { maxLength: 5 }),
      chips: fc.array(chip, { maxLength: 3 }),
      extra: text,
      done: fc.boolean(),
      level: fc.oneof(fc.double(), fc.constant(undefined)),
      percent: fc.double(),
      share: fc.oneof(fc.boolean(), fc.constant(undefined)),
      shared: fc.boolean(),
    },
    { requiredKeys: ['id', 'kind', 'emblem', 'title', 'sub', 'lines', 'chips', 'extra', 'done'] },
  );

  it('writes every card exactly as JSON does, and knows where its lines end', () => {
    fc.assert(
      fc.property(card, (c) => {
        const { entry, linesEnd } = writeCardEntry(c as StoryCard);
        expect(entry).toBe(`\u0001CARD${JSON.stringify(c)}`);
        if (linesEnd >= 0) expect(entry.slice(0, linesEnd + 1)).toMatch(/"lines":\[.*\]$/s);
        if (linesEnd >= 0) expect(entry.slice(linesEnd)).toBe(`]${JSON.stringify(c).slice(JSON.stringify(c).indexOf(',"chips":'))}`);
      }),
    );
  });

  it.each<[string, object]>([
    ['fields in another order', { kind: 'find', id: 3, emblem: '', title: 'T', sub: '', lines: [], chips: [], extra: '', done: true }],
    ['a field of its own', { id: 3, kind: 'find', emblem: '', title: 'T', sub: '', lines: [], chips: [], extra: '', done: true, note: 'x' }],
    ['a line that is no text', { id: 3, kind: 'find', emblem: '', title: 'T', sub: '', lines: [7, null], chips: [], extra: '', done: true }],
    ['a chip of its own make', { id: 3, kind: 'find', emblem: '', title: 'T', sub: '', lines: [], chips: [{ text: 'x', tone: 'good' }], extra: '', done: true }],
  ])('leaves a record with %s to the general writer, id first', (_name, record) => {
    const { id, ...rest } = record as { id: number };
    expect(cardEntry(record as StoryCard)).toBe(`\u0001CARD${JSON.stringify({ id, ...rest })}`);
  });
});
