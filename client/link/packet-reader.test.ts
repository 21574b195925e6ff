import { afterEach, describe, expect, it, vi } from 'vitest';
import fc from 'fast-check';
import { NOT_YET_KNOWN, PacketReader, UNKNOWN_TYPE, argsNeeded, type Packet } from './packet-reader.ts';
import { ServerPacket } from './packet-types.ts';

function readAll(pieces: string[]): Packet[] {
  const reader = new PacketReader();
  return pieces.flatMap((piece) => reader.push(piece));
}

afterEach(() => vi.restoreAllMocks());

describe('PacketReader', () => {
  it.each<[string, string[], Packet[]]>([
    ['a line without its line feed waits', ['11\nHello'], []],
    ['the later line feed completes it', ['11\nHello', '\n'], [{ type: 11, args: ['Hello'] }]],
    ['carriage returns before line feeds are dropped', ['11\r\nHello\r\n'], [{ type: 11, args: ['Hello'] }]],
    ['only one carriage return is dropped', ['11\nHi\r\r\n'], [{ type: 11, args: ['Hi\r'] }]],
    ['blank lines before a type line are skipped', ['\n   \n\t\n4\n'], [{ type: 4, args: [] }]],
    ['a blank argument is a valid empty argument', ['11\n\n'], [{ type: 11, args: [''] }]],
    ['white space around a type number is allowed', [' 11 \nx\n'], [{ type: 11, args: ['x'] }]],
    ['examine takes its counted lines', ['35\n2\nName\nLine\n'], [{ type: 35, args: ['2', 'Name', 'Line'] }]],
    ['examine waits for its count line', ['35\n'], []],
    ['examine waits for its counted lines', ['35\n2\nName\n'], []],
    ['a count that is not a number counts as 0', ['35\nmany\n4\n'], [{ type: 35, args: ['many'] }, { type: 4, args: [] }]],
    ['a negative count counts as 0', ['35\n-3\n4\n'], [{ type: 35, args: ['-3'] }, { type: 4, args: [] }]],
    ['scoreboard with no records', ['26\n50\n0\n'], [{ type: 26, args: ['50', '0'] }]],
    ['scoreboard with records', ['26\n0\n2\na\nb\n'], [{ type: 26, args: ['0', '2', 'a', 'b'] }]],
    ['scoreboard waits for its count line', ['26\n50\n'], []],
    ['an item packet takes one argument', ['50\n1200\n'], [{ type: 50, args: ['1200'] }]],
    [
      'eight button labels, blank ones included',
      ['20\nNorth\n\nFight\n\n\nRest\n\nQuit\n'],
      [{ type: 20, args: ['North', '', 'Fight', '', '', 'Rest', '', 'Quit'] }],
    ],
    ['a packet with no arguments after a story line', ['11\nx\n58\n'], [{ type: 11, args: ['x'] }, { type: 58, args: [] }]],
  ])('%s', (_name, pieces, expected) => {
    expect(readAll(pieces)).toEqual(expected);
  });

  it.each([
    ['99', '99\n4\n', [{ type: 4, args: [] }]],
    ['0x0B', '0x0B\n4\n', [{ type: 4, args: [] }]],
    ['a long story line read as a type', 'The dragon wakes and looks at you\n4\n', [{ type: 4, args: [] }]],
  ])('an unknown type line %s is reported and skipped', (_name, text, expected) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    expect(readAll([text])).toEqual(expected);
    const line = text.slice(0, text.indexOf('\n'));
    expect(warn).toHaveBeenCalledWith(`Unknown packet type: ${line.slice(0, 20)}`);
  });

  it('reads the arguments of an unknown packet as type lines of their own', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    // 12 is not a type; its "argument" 4 happens to be a ping.
    expect(readAll(['12\n4\n\nhello\n11\nok\n'])).toEqual([
      { type: 4, args: [] },
      { type: 11, args: ['ok'] },
    ]);
    expect(warn.mock.calls.map((c) => c[0])).toEqual(['Unknown packet type: 12', 'Unknown packet type: hello']);
  });

  it('reset forgets a half-read packet and a half-read line', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const reader = new PacketReader();
    expect(reader.push('20\nA\nB\n11\nhal')).toEqual([]);
    reader.reset();
    expect(reader.push('f\n11\nwhole\n')).toEqual([{ type: 11, args: ['whole'] }]);
    expect(warn).toHaveBeenCalledWith('Unknown packet type: f');
  });

  it('keeps packets in stream order across many pushes and a long burst', () => {
    const reader = new PacketReader();
    const out: Packet[] = [];
    for (let i = 0; i < 6000; i++) out.push(...reader.push(`11\nline ${i}\n`));
    out.push(...reader.push('26\n0\n3\n'));
    for (let i = 0; i < 3; i++) out.push(...reader.push(`r${i}\n`));
    expect(out).toHaveLength(6001);
    expect(out[5999]).toEqual({ type: 11, args: ['line 5999'] });
    expect(out[6000]).toEqual({ type: 26, args: ['0', '3', 'r0', 'r1', 'r2'] });
  });
});

describe('argsNeeded', () => {
  it.each<[string, number, string[], number]>([
    ['fixed count', ServerPacket.PLAYER_INFO_PACKET, [], 43],
    ['no arguments', ServerPacket.HANDSHAKE_PACKET, [], 0],
    ['item packet', ServerPacket.QUEST_PACKET, [], 1],
    ['examine before its count', ServerPacket.OPEN_EXAMINE_PACKET, ['35'], NOT_YET_KNOWN],
    ['examine with its count', ServerPacket.OPEN_EXAMINE_PACKET, ['35', '4'], 5],
    ['scoreboard before its count', ServerPacket.SCOREBOARD_DIALOG_PACKET, ['26', '50'], NOT_YET_KNOWN],
    ['scoreboard with its count', ServerPacket.SCOREBOARD_DIALOG_PACKET, ['26', '50', ' 3 '], 5],
    ['unlisted number', 9, [], UNKNOWN_TYPE],
    ['not an integer', 11.5, [], UNKNOWN_TYPE],
  ])('%s', (_name, type, lines, expected) => {
    expect(argsNeeded(type, lines)).toBe(expected);
  });
});

// A stream of every kind of packet, with multi-byte characters, blank arguments and CRLF.
const argText = fc.oneof(
  fc.string({ unit: 'grapheme', maxLength: 12 }),
  fc.constantFrom('', ' ', 'Élan — 龍 🐉', 'naïve'),
).map((s) => s.replace(/[\r\n]/g, ' '));

const packetArb: fc.Arbitrary<Packet> = fc.oneof(
  fc.record({ type: fc.constantFrom<number>(2, 3, 4, 10, 31, 58), args: fc.constant<string[]>([]) }),
  fc.record({ type: fc.constantFrom<number>(11, 30, 40, 50, 76), args: fc.array(argText, { minLength: 1, maxLength: 1 }) }),
  fc.record({ type: fc.constant<number>(20), args: fc.array(argText, { minLength: 8, maxLength: 8 }) }),
  fc.array(argText, { maxLength: 4 }).map((lines) => ({ type: 35, args: [String(lines.length), ...lines] })),
  fc.array(argText, { maxLength: 3 }).map((lines) => ({ type: 26, args: ['50', String(lines.length), ...lines] })),
);

function encodeStream(packets: Packet[], crlf: boolean[]): string {
  let i = 0;
  const eol = () => (crlf[i++ % crlf.length] ? '\r\n' : '\n');
  return packets.map((p) => [String(p.type), ...p.args].map((l) => l + eol()).join('')).join('');
}

describe('PacketReader on a stream cut anywhere', () => {
  it('yields the same packets as the whole text, whatever the cuts', () => {
    fc.assert(
      fc.property(
        fc.array(packetArb, { maxLength: 25 }),
        fc.array(fc.boolean(), { minLength: 1, maxLength: 5 }),
        fc.array(fc.nat(), { maxLength: 30 }),
        (packets, crlf, cuts) => {
          const text = encodeStream(packets, crlf);
          const whole = readAll([text]);
          expect(whole).toEqual(packets);
          const points = [...new Set(cuts.map((c) => c % (text.length + 1)))].sort((a, b) => a - b);
          const pieces: string[] = [];
          let at = 0;
          for (const p of points) {
            pieces.push(text.slice(at, p));
            at = p;
          }
          pieces.push(text.slice(at));
          expect(readAll(pieces)).toEqual(whole);
        },
      ),
    );
  });

  it('yields the same packets when fed one character at a time', () => {
    fc.assert(
      fc.property(fc.array(packetArb, { maxLength: 10 }), (packets) => {
        const text = encodeStream(packets, [false, true]);
        expect(readAll([...text])).toEqual(packets);
      }),
      { numRuns: 50 },
    );
  });

  it('yields the same packets from binary frames cut mid-character through a streaming decoder', () => {
    fc.assert(
      fc.property(fc.array(packetArb, { maxLength: 15 }), fc.array(fc.nat(), { maxLength: 40 }), (packets, cuts) => {
        const bytes = new TextEncoder().encode(encodeStream(packets, [false]));
        const decoder = new TextDecoder('utf-8');
        const reader = new PacketReader();
        const out: Packet[] = [];
        const points = [...new Set(cuts.map((c) => c % (bytes.length + 1)))].sort((a, b) => a - b);
        let at = 0;
        for (const p of [...points, bytes.length]) {
          out.push(...reader.push(decoder.decode(bytes.subarray(at, p), { stream: true })));
          at = p;
        }
        expect(out).toEqual(packets);
      }),
    );
  });
});
