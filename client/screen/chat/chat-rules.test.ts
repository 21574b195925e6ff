import { describe, expect, it, vi } from 'vitest';
import fc from 'fast-check';
import { messageKey as realmMessageKey } from '../../../realm-sim/src/protocol.ts';
import type { ChatRecord, PlayerRecord } from '../../state/index.ts';
import { completeName, isMention, messageKey, parseEmote } from './names.ts';
import { CHAT_BYTES, cutToBytes, sendChatLine } from './send-line.ts';

const bytes = (s: string) => new TextEncoder().encode(s).length;

function sendAll(typed: string) {
  const sent: string[] = [];
  const opened: unknown[] = [];
  const delays: number[] = [];
  sendChatLine(typed, {
    sendChat: (t) => sent.push(t),
    dispatch: (a) => opened.push(a),
    later: (run, ms) => {
      delays.push(ms);
      run();
    },
  });
  return { sent, opened, delays };
}

describe('sendChatLine', () => {
  it('cuts 500 letters to 480 and emoji after the last whole one that fits', () => {
    expect(sendAll('a'.repeat(500)).sent).toEqual(['a'.repeat(480)]);
    const emoji = sendAll('🐉'.repeat(200)).sent[0];
    expect(emoji).toBe('🐉'.repeat(120));
  });

  it.each([
    ['/deeds', { type: 'DEEDS_OPEN' }],
    ['/DEEDS  ', { type: 'DEEDS_OPEN' }],
    ['/ravens', { type: 'RAVENS_OPEN' }],
    ['/raven', { type: 'RAVENS_OPEN', to: ' ' }],
  ])('keeps %j for the client and opens its window later', (typed, action) => {
    const { sent, opened, delays } = sendAll(typed);
    expect(sent).toEqual([]);
    expect(opened).toEqual([action]);
    expect(delays).toEqual([150]);
  });

  it.each([['/deeds mine'], ['/raven Bob hi'], ['hello']])('sends %j to the realm', (typed) => {
    expect(sendAll(typed).sent).toEqual([typed]);
  });

  it('sends nothing for blanks or a lone NUL', () => {
    expect(sendAll('   ').sent).toEqual([]);
    expect(sendAll('\0').sent).toEqual([]);
  });

  it('opens the window only after the delay', () => {
    vi.useFakeTimers();
    try {
      const opened: unknown[] = [];
      sendChatLine('/ravens', { sendChat: () => {}, dispatch: (a) => opened.push(a) });
      vi.advanceTimersByTime(149);
      expect(opened).toEqual([]);
      vi.advanceTimersByTime(1);
      expect(opened).toHaveLength(1);
    } finally {
      vi.useRealTimers();
    }
  });

  it('never sends more than 480 bytes, half a surrogate pair or a NUL', () => {
    fc.assert(
      fc.property(fc.string({ unit: fc.constantFrom('a', 'é', '€', '🐉', '\0', ' ', 'x', '\uD83D'), maxLength: 700 }), (typed) => {
        for (const text of sendAll(typed).sent) {
          expect(bytes(text)).toBeLessThanOrEqual(CHAT_BYTES);
          expect(text).not.toContain('\0');
          // A well-formed string survives a round trip through UTF-8 unchanged.
          const lone = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/.test(typed);
          if (!lone) expect(new TextDecoder().decode(new TextEncoder().encode(text))).toBe(text);
        }
      }),
    );
  });

  it('cuts before a character that would not fit whole', () => {
    expect(cutToBytes('ab€', 4)).toBe('ab');
  });
});

describe('isMention', () => {
  it.each([
    ['@bob hi', true],
    ['hi @Bob', true],
    ['hi @BOB!', true],
    ['(@bob)', true],
    ['hi@bob', false],
    ['hi @bobby', false],
    ['hi @bob_', false],
    ['hi @bob-x', false],
    ['bob', false],
    ['x @bob and y@bob', true],
  ])('%j mentions Bob: %s', (text, expected) => {
    expect(isMention(text, 'Bob')).toBe(expected);
  });

  it('takes signs in a name literally', () => {
    expect(isMention('hi @a.b', 'a.b')).toBe(true);
    expect(isMention('hi @axb', 'a.b')).toBe(false);
    expect(isMention('hi @a+', 'a+')).toBe(true);
  });
});

describe('parseEmote', () => {
  const players = new Set(['gimrek']);
  it.each([
    ['*Gimrek waves', { name: 'Gimrek', rest: 'waves' }],
    ['  *gimrek bows low  ', { name: 'gimrek', rest: 'bows low' }],
    ['*Stranger waves', null],
    ['*Gimrek', null],
    ['Gimrek waves', null],
  ])('%j', (text, expected) => {
    expect(parseEmote(text, players)).toEqual(expected);
  });
});

const player = (name: string): PlayerRecord => ({ name, info: 'F-1' });
const said = (name: string, channel?: number): ChatRecord => ({ id: 0, name, text: 'x', timestamp: '', channel });

describe('completeName', () => {
  const players = ['Gandalf', 'Galadriel', 'Bob', 'Gandalf'].map(player);
  it.each([
    ['/w ga', ['Gandalf', 'Galadriel'], '/w Gandalf '],
    ['/WHISPER Ga', ['Gandalf', 'Galadriel'], '/WHISPER Gandalf '],
    ['hi @ga', ['Gandalf', 'Galadriel'], 'hi @Gandalf '],
    ['@', ['Gandalf', 'Galadriel', 'Gimli'], '@Gandalf '],
    ['/duel gandalf', [], null],
  ])('%j offers %j', (text, names, applied) => {
    const c = completeName(text, players, [said('*Gimli', 1), said('Nobody')], 'Bob');
    expect(c?.names).toEqual(names);
    if (applied) expect(c!.apply(names[0])).toBe(applied);
  });

  it.each([['hello'], ['a@ga'], ['/w ga x'], ['/tell ga']])('offers nothing for %j', (text) => {
    expect(completeName(text, players, [], 'Bob')).toBeNull();
  });

  it('never offers the own name or more than six', () => {
    const many = ['Ba', 'Bb', 'Bc', 'Bd', 'Be', 'Bf', 'Bg', 'Bob'].map(player);
    expect(completeName('@b', many, [], 'bob')?.names).toEqual(['Ba', 'Bb', 'Bc', 'Bd', 'Be', 'Bf']);
  });
});

describe('messageKey', () => {
  it('is the key the realm files reactions under', () => {
    fc.assert(
      fc.property(fc.string(), fc.nat(99), fc.string(), (name, channel, text) => {
        expect(messageKey(name, text)).toBe(realmMessageKey(`(${channel}) - ${name}`, text));
      }),
    );
  });
});
