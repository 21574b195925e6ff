import { describe, expect, it } from 'vitest';
import {
  cleanRavenText,
  firstWord,
  formatCardTime,
  formatListTime,
  formatReadAgo,
  isAnswerableName,
  nameInTitle,
  parseRavenCommand,
  ravenListLine,
  readLabel,
  shortLine,
} from './format.ts';

// Local times, so the tables hold in any time zone.
const local = (y: number, mo: number, d: number, h = 0, mi = 0) => new Date(y, mo - 1, d, h, mi).getTime();
const secs = (ms: number) => ms / 1000;
const NOW = local(2026, 6, 17, 15, 30); // a Wednesday

describe('formatListTime', () => {
  it.each([
    ['earlier today', local(2026, 6, 17, 9, 5), '09:05'],
    ['five days ago', local(2026, 6, 12, 20, 1), 'Fri 20:01'],
    ['tomorrow (future, this year)', local(2026, 6, 18, 8, 0), 'Jun 18'],
    ['earlier this year', local(2026, 2, 3, 8, 0), 'Feb 03'],
    ['another year', local(2024, 11, 9, 8, 0), '2024-11-09'],
  ])('%s', (_, at, shown) => {
    expect(formatListTime(secs(at), NOW)).toBe(shown);
  });
});

describe('formatCardTime', () => {
  it('uses the time of day under a day, a weekday under a week, else the date', () => {
    const hour = secs(NOW - 3_600_000);
    expect(formatCardTime(hour, NOW)).toBe(new Date(NOW - 3_600_000).toLocaleTimeString([], { hour: '2-digit', minute: '2-digit' }));
    const three = NOW - 3 * 86_400_000;
    expect(formatCardTime(secs(three), NOW)).toBe(new Date(three).toLocaleString([], { weekday: 'short', hour: '2-digit', minute: '2-digit' }));
    const old = NOW - 30 * 86_400_000;
    expect(formatCardTime(secs(old), NOW)).toBe(new Date(old).toLocaleDateString());
  });
});

describe('formatReadAgo and the read label', () => {
  const nowSec = Math.floor(NOW / 1000);
  it.each([
    [61, 'Read 1 minute ago'],
    [7200, 'Read 2 hours ago'],
    [86400, 'Read 1 day ago'],
    [-500, 'Read just now'],
  ])('%i seconds ago', (ago, text) => {
    expect(formatReadAgo(nowSec - ago, NOW)).toBe(text);
  });
  it('gives the date after thirty days', () => {
    const at = nowSec - 31 * 86400;
    expect(formatReadAgo(at, NOW)).toBe(`Read on ${new Date(at * 1000).toLocaleDateString()}`);
  });
  it.each([
    [undefined, ''],
    [0, 'not read yet'],
    [nowSec - 7200, 'read 2 hours ago'],
  ])('label of %s', (readAt, label) => {
    expect(readLabel(readAt, NOW)).toBe(label);
  });
});

describe('shortLine', () => {
  it.each([
    ['first line only, CRLF', 'Hello there\r\nsecond', 20, 'Hello there'],
    ['fits exactly', 'abcdefghij', 10, 'abcdefghij'],
    ['cut with dots, spaces trimmed', 'abcdef   ghijkl', 12, 'abcdef...'],
    ['never cuts a surrogate pair', 'abcdef😀xyz', 10, 'abcdef...'],
    ['width 2 keeps one character', 'abcdef', 2, 'a...'],
  ])('%s', (_, text, width, out) => {
    expect(shortLine(text, width)).toBe(out);
  });
});

describe('cleanRavenText, firstWord, isAnswerableName', () => {
  it('joins lines and runs of white space', () => {
    expect(cleanRavenText('  Hello\n\n  there\t friend  ')).toBe('Hello there friend');
  });
  it('cuts 500 characters to 450, and before a split emoji', () => {
    expect(cleanRavenText('x'.repeat(500))).toHaveLength(450);
    const text = `${'a'.repeat(449)}😀tail`;
    expect(cleanRavenText(text)).toBe('a'.repeat(449));
  });
  it('strips NUL from text and names', () => {
    expect(cleanRavenText('hi\0 there')).toBe('hi there');
    expect(firstWord(' Gim\0rek  and more')).toBe('Gimrek');
    expect(firstWord('   ')).toBe('');
  });
  it.each([
    ['Gimrek', true],
    [' Gimrek ', true],
    ['The Warden of Bree', false],
    ['', false],
  ])('%j answerable: %s', (name, ok) => {
    expect(isAnswerableName(name)).toBe(ok);
  });
});

describe('parseRavenCommand', () => {
  it.each([
    ['', { kind: 'none' }],
    ['  3 ', { kind: 'open', n: 3 }],
    ['Q', { kind: 'close' }],
    ['exit', { kind: 'close' }],
    ['?', { kind: 'help' }],
    ['list', { kind: 'back' }],
    ['put away read', { kind: 'putAwayRead' }],
    ['pr', { kind: 'putAwayRead' }],
    ['S', { kind: 'tab', tab: 'sent' }],
    ['inbox', { kind: 'tab', tab: 'in' }],
    ['r', { kind: 'reply' }],
    ['reply 2', { kind: 'reply', n: 2 }],
    ['r2', { kind: 'reply', n: 2 }],
    ['p 4', { kind: 'putAway', n: 4 }],
    ['delete', { kind: 'putAway' }],
    ['put away 1', { kind: 'putAway', n: 1 }],
    ['n', { kind: 'new' }],
    ['n Bob', { kind: 'new', name: 'Bob' }],
    ['N Bob', { kind: 'new', name: 'Bob' }],
    ['write Gimrek', { kind: 'new', name: 'Gimrek' }],
    ['n Bob Smith', { kind: 'unknown', text: 'n Bob Smith' }],
    ['fly away', { kind: 'unknown', text: 'fly away' }],
  ])('%j', (line, command) => {
    expect(parseRavenCommand(line)).toEqual(command);
  });
});

describe('terminal list lines', () => {
  const time = secs(local(2026, 6, 17, 9, 5));
  const inbox = { time, isNew: true, from: 'Gimrek', text: 'A long letter about the mines and the dwarves in them, and more' };
  const sent = { time, to: 'Gimrek', text: 'Short note', readAt: 0 };
  it.each([100, 78])('fit in %i columns', (width) => {
    const line = ravenListLine(inbox, 1, width, false, NOW);
    expect(line.startsWith(' 1.* 09:05      Gimrek           A long')).toBe(true);
    expect(line.length).toBeLessThanOrEqual(width);
    const s = ravenListLine(sent, 12, width, true, NOW);
    expect(s).toBe('12.  09:05      to Gimrek        Short note  (not read yet)');
  });
  it('cuts a long inbox text to the width', () => {
    const line = ravenListLine({ ...inbox, text: 'w'.repeat(200) }, 3, 78, false, NOW);
    expect(line).toHaveLength(78);
    expect(line.endsWith('...')).toBe(true);
  });
});

describe('nameInTitle', () => {
  it.each([
    ['Herald of the West Aragorn', ['Aragorn', 'Gimrek'], 'Aragorn'],
    ['Lord Mary Ann', ['Ann', 'Mary Ann'], 'Mary Ann'],
    ['Herald of the West Aragorn', [], 'Aragorn'],
    ['Gimrek', ['Gimrek'], 'Gimrek'],
  ])('%j among %j', (title, listed, name) => {
    expect(nameInTitle(title, listed)).toBe(name);
  });
});
