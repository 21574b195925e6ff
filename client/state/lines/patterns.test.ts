// The hot forms are read by hand at their separators. Each must read every line as the anchored
// pattern it replaced did, with that pattern's groups built into the same action: the patterns
// stay here as the reference for the forms, and lines are made near them, mostly well formed.
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { parseEncounter } from './encounters.ts';
import { parseFx, parseWeather } from './weather.ts';
import { splitReadAt } from './ravens.ts';
import { parseGoalTop } from './realm-clock.ts';
import { parseNameValues } from './deeds.ts';
import { REALM_NAMES } from './character.ts';
import { routeLine } from './router.ts';
import { decimal, digits, signedDigits, upperFirst } from './text.ts';
import type { LineAction, LineContext } from './types.ts';

const ctx: LineContext = {
  now: 5000,
  state: { settings: { uiStyle: 'legacy' } },
  siteOrigin: 'https://talvane5.net',
  clientVersion: 'desktop-1.6.19 ravenread',
};

type Groups = RegExpExecArray;
/** A form's pattern (matched on the line without its trailing white space) and the action its groups make, or null. */
type Reference = readonly [RegExp, (m: Groups) => LineAction | null];

const allDigits = (fields: string[]) => {
  const n = fields.map(digits);
  return n.every((v) => v !== null) ? (n as number[]) : null;
};

const REFERENCES: readonly Reference[] = [
  [/^TALVANE_RAVENS:(\d+)$/, (m) => (digits(m[1]) === null ? null : { type: 'RAVENS_UNREAD', unread: digits(m[1]) })],
  [/^TALVANE_RAVEN:(\d+):(\d+):([01]):([^:]*):(.*)$/s, (m) => {
    const n = allDigits([m[1], m[2]]);
    return n && { type: 'RAVEN_LINE', raven: { id: n[0], time: n[1], isNew: m[3] === '1', from: m[4], text: m[5] } };
  }],
  [/^TALVANE_RAVEN_SENT:(\d+):(\d+):([^:]*):(.*)$/s, (m) => {
    const n = allDigits([m[1], m[2]]);
    return n && { type: 'RAVEN_SENT_LINE', raven: { id: n[0], time: n[1], to: m[3], ...splitReadAt(m[4]) } };
  }],
  [/^TALVANE_SIGN:(\d+):(-?\d+):(-?\d+):([^:]*):(.*)$/s, (m) => {
    const [id, x, y] = [digits(m[1]), signedDigits(m[2]), signedDigits(m[3])];
    return id === null || x === null || y === null ? null : { type: 'SIGN_ADD', sign: { id, x, y, author: m[4], text: m[5] } };
  }],
  [/^TALVANE_SIGN_REMOVE:(\d+)$/, (m) => (digits(m[1]) === null ? null : { type: 'SIGN_REMOVE', id: digits(m[1]) })],
  [/^TALVANE_DEED:(\d+):(\d+):(\d+):(\d+):(\d+):(.*)$/s, (m) => {
    const n = allDigits(m.slice(1, 6));
    return n && { type: 'DEED_CARD', card: { num: n[0], tier: n[1], maxTier: n[2], progress: n[3], next: n[4], name: m[6] } };
  }],
  [/^TALVANE_DEEDS_END:(\d+):(\d+):(\d+):(.*)$/s, (m) => {
    const n = allDigits(m.slice(1, 4));
    return n && { type: 'DEED_END', bonus: { xp: n[0], gold: n[1], gear: n[2] }, wearing: m[4] };
  }],
  [/^TALVANE_GOAL:(\d+):(\d+):(\d+):(\d+):(.*)$/s, (m) => {
    const n = allDigits(m.slice(1, 5));
    return n && { type: 'UPDATE_REALM_GOAL', data: { progress: n[0], target: n[1], ends: n[2], bonusUntil: n[3], top: parseGoalTop(m[5]) } };
  }],
  [/^TALVANE_MENTION:([^:]*):(\d+):(.*)$/s, (m) => (digits(m[2]) === null ? null : { type: 'MENTIONED', from: m[1] })],
  [/^TALVANE_REACT:([A-Za-z0-9]+):([A-Za-z]+):(.*)$/is, (m) => ({ type: 'ADD_REACTION', key: m[1], code: m[2], name: m[3] })],
  [/^TALVANE_CLIENT:(.*):([a-z]+)$/s, (m) => ({ type: 'SET_PLAYER_CLIENT', name: m[1], client: m[2] })],
  [/^TALVANE_REALM:([0-7]):(.*)$/s, (m) => ({ type: 'UPDATE_CHARACTER', data: { realm: Number(m[1]), realmName: m[2] === '' ? REALM_NAMES[Number(m[1])] : m[2] } })],
  [/^TALVANE_ENCOUNTER:(\w+):(.*)$/s, (m) => {
    const encounter = parseEncounter(m[1], m[2], ctx.now);
    return encounter && { type: 'dialog/setEncounter', payload: encounter };
  }],
  [/^TALVANE_(?:WEATHER|SEASON):([A-Za-z]*)(?::([0-9.]+))?(?::(\{.*\}))?$/s, (m) => ({ type: 'SET_WEATHER', weather: parseWeather(m[1], m[2], m[3]) })],
  [/^TALVANE_FX:([A-Za-z]+)(?::([^:{]*))?(?::([^:{]*))?(?::?(\{.*\}))?$/s, (m) => {
    const fx = parseFx(m[1], m[2], m[3], m[4], ctx.now);
    return fx && { type: 'PLAY_FX', fx };
  }],
  [/^Realm time: (\d{1,2}):(\d{2}) \((Day|Night)\), (.+?)\.$/s, (m) => ({
    type: 'UPDATE_REALM_CLOCK',
    data: { minute: Number(m[1]) * 60 + Number(m[2]), receivedAt: ctx.now, night: m[3] === 'Night', season: m[4], effects: [], event: undefined },
  })],
  [/^Realm date: (.+?)\.$/s, (m) => ({ type: 'UPDATE_REALM_CLOCK', data: { date: m[1] } })],
  [/^Season event: ([^;]+); (.+?)\.?$/s, (m) => {
    const effect = m[2].endsWith(' total') ? m[2].slice(0, -' total'.length) : m[2];
    return { type: 'UPDATE_REALM_CLOCK', data: { event: { name: m[1].trim(), effect: upperFirst(effect) } } };
  }],
  [/^Season effects?: (.+?)\.?$/s, (m) => ({ type: 'UPDATE_REALM_CLOCK', data: { effects: m[1].split(/;\s*/).map(upperFirst) } })],
];

/** The actions the patterns give the line, or null when none takes it (FX: none when it fails). */
function byPattern(line: string): readonly LineAction[] | null {
  const text = line.trimEnd();
  for (const [pattern, make] of REFERENCES) {
    const m = pattern.exec(text);
    if (m) {
      const action = make(m);
      return action ? [action] : pattern.source.startsWith('^TALVANE_FX') ? [] : null;
    }
  }
  return text.startsWith('TALVANE_FX:') ? [] : null;
}

// Heads and fields that make the forms and their near misses.
const HEADS = [
  'TALVANE_RAVENS:', 'TALVANE_RAVEN:', 'TALVANE_RAVEN_SENT:', 'TALVANE_SIGN:', 'TALVANE_SIGN_REMOVE:', 'TALVANE_DEED:',
  'TALVANE_DEEDS_END:', 'TALVANE_GOAL:', 'TALVANE_MENTION:', 'TALVANE_REACT:', 'TALVANE_rEaCt:', 'TALVANE_CLIENT:', 'TALVANE_REALM:',
  'TALVANE_ENCOUNTER:', 'TALVANE_ENCOUNTER:ent:', 'TALVANE_WEATHER:', 'TALVANE_SEASON:', 'TALVANE_FX:', 'Realm time: ', 'Realm date: ',
  'Season event: ', 'Season effects: ', 'Season effect: ',
];
const field = fc.oneof(
  { weight: 4, arbitrary: fc.oneof(fc.nat(99999).map(String), fc.integer({ min: -99, max: 99 }).map(String)) },
  { weight: 3, arbitrary: fc.constantFrom('', '0', '1', '007', '1.5', '.5', '5.', String(Number.MAX_SAFE_INTEGER), String(Number.MAX_SAFE_INTEGER + 1), '-', '-0', '+1') },
  { weight: 3, arbitrary: fc.constantFrom('rain', 'RaIn', 'custom', 'lightning', 'tint', 'shake', 'burst', 'ent', 'like', 'k1', 'web', 'Web', 'x y', 'Gimrek') },
  { weight: 2, arbitrary: fc.constantFrom('#abc', '#301020', '{}', '{"shape":"ring"}', '{', 'x}', '(Day), ', ' (Night), ', 'Day', ' total', 'a=1', '=', ',') },
  { weight: 1, arbitrary: fc.constantFrom(' ', '\t', '\u00a0', '\n', '\u2028', ';', '; ', '.', ':', '::', 'ſ', '\u212a', 'ı') },
  { weight: 1, arbitrary: fc.string({ maxLength: 3 }) },
);
const near = fc
  .tuple(
    fc.constantFrom(...HEADS),
    fc.array(fc.tuple(field, fc.oneof({ weight: 6, arbitrary: fc.constant(':') }, { weight: 1, arbitrary: fc.constantFrom('', ',', ';', ' ', '{') })), { maxLength: 7 }),
    fc.constantFrom('', '', ' ', '\t', '\r', '.', '}'),
  )
  .map(([head, parts, end]) => head + parts.map(([f, sep], i) => (i === 0 ? f : sep + f)).join('') + end);
// The two forms whose parts are least often made by chance: a clock time, and an effect's fields.
const clockTime = fc
  .tuple(
    fc.constantFrom('7', '07', '12', '123', '', 'a'),
    fc.constantFrom(':', ''),
    fc.constantFrom('05', '5', '055', ''),
    fc.constantFrom(' (Day), ', ' (Night), ', ' (Dusk), ', ' (Day),', '(Day), '),
    fc.constantFrom('Spring', 'Early Spring (Tuilë)', '', ' ', '.'),
    fc.constantFrom('.', '', '. ', '..'),
  )
  .map((parts) => `Realm time: ${parts.join('')}`);
const effect = fc
  .tuple(
    fc.constantFrom('burst', 'tint', 'shake', 'flash', 'x'),
    fc.array(fc.tuple(fc.constantFrom(':', '', ':{'), fc.constantFrom('', '3', '#abc', '{"shape":"ring"}', '{}', 'a}', '{')), { maxLength: 4 }),
  )
  .map(([kind, parts]) => `TALVANE_FX:${kind}${parts.map(([sep, f]) => sep + f).join('')}`);
const line = fc.oneof({ weight: 4, arbitrary: near }, { weight: 1, arbitrary: clockTime }, { weight: 1, arbitrary: effect });

describe('the forms read by hand', () => {
  it('read every line as the patterns they replaced', () => {
    fc.assert(
      fc.property(line, (text) => {
        const route = routeLine(text, ctx);
        const expected = byPattern(text);
        if (expected === null) expect(route).toEqual({ kind: 'story' });
        else expect(route.kind === 'extension' ? route.result.actions : route).toEqual(expected);
      }),
      { numRuns: 5000 },
    );
  });

  // The readers the forms share, against the ways they were first written.
  const list = fc.array(fc.constantFrom('', ',', '=', 'a', 'Ori', ' ', '1.5', '__proto__', '#abcdef', ';', '\u00a0'), { maxLength: 12 }).map((p) => p.join(''));

  it('read decimals, lists and effects as their first ways did', () => {
    const DECIMAL = /^[+-]?(?:\d+\.?\d*|\.\d+)$/;
    const decimalByPattern = (field: string) => {
      const text = field.trim();
      if (text.length === 0 || text.length > 40 || !DECIMAL.test(text)) return null;
      const value = Number(text);
      return Number.isFinite(value) ? value : null;
    };
    const number = fc.oneof(fc.double().map(String), fc.stringMatching(/^[+-]?[0-9]{0,20}\.?[0-9]{0,20}$/), list);
    fc.assert(
      fc.property(number, (text) => {
        expect(Object.is(decimal(text), decimalByPattern(text))).toBe(true);
      }),
      { numRuns: 3000 },
    );

    const nameValues = (text: string) => {
      const record: Record<string, string> = {};
      for (const entry of text.trim().split(',')) {
        const at = entry.indexOf('=');
        if (at > 0) Object.defineProperty(record, entry.slice(0, at), { value: entry.slice(at + 1), enumerable: true, writable: true, configurable: true });
      }
      return record;
    };
    const goalTop = (text: string) =>
      text.split(',').flatMap((entry) => {
        const at = entry.lastIndexOf('=');
        const name = at < 0 ? entry : entry.slice(0, at);
        return name === '' ? [] : [{ name, kills: at < 0 ? 0 : (decimal(entry.slice(at + 1)) ?? 0) }];
      });
    fc.assert(
      fc.property(list, (text) => {
        expect(Object.entries(parseNameValues(text))).toEqual(Object.entries(nameValues(text)));
        expect(parseGoalTop(text)).toEqual(goalTop(text));
      }),
      { numRuns: 3000 },
    );
  });
});
