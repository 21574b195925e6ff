import fc from 'fast-check';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ServerPacket as P } from '../link/index.ts';
import { cutInPieces, harness, pkt } from './testing.ts';

// Argument lines: any text without a line feed, often with the awkward bits (a carriage return
// at the end, multi-byte characters, colons, prefixes the chat parser looks for).
const argLine = fc.oneof(
  fc.string({ unit: 'grapheme', maxLength: 24 }).map((s) => s.replace(/[\r\n]/g, ' ')),
  fc.constantFrom('', ' ', 'You killed it.', '[Staff] (3) - Gandalf: Hello', 'Bashar General Ori', 'Ëa → 🐉', '12'),
);
const eol = fc.constantFrom('\n', '\r\n');

const packetText = fc.oneof(
  fc.tuple(fc.constantFrom(P.WRITE_LINE_PACKET, P.DIALOG_PACKET, P.CHAT_PACKET, P.NAME_PACKET, P.GOLD_PACKET, P.ERROR_PACKET, P.STRING_DIALOG_PACKET, P.REMOVE_PLAYER_PACKET), argLine).map(([t, a]) => pkt(t, a)),
  fc.array(argLine, { minLength: 8, maxLength: 8 }).chain((labels) => fc.constantFrom(pkt(P.BUTTONS_PACKET, ...labels), pkt(P.FULL_BUTTONS_PACKET, ...labels))),
  fc.tuple(argLine, argLine).map(([n, i]) => pkt(P.ADD_PLAYER_PACKET, n, i)),
  fc.tuple(argLine, argLine, argLine).map(([x, y, l]) => pkt(P.LOCATION_PACKET, x, y, l)),
  fc.array(argLine, { maxLength: 4 }).map((lines) => pkt(P.OPEN_EXAMINE_PACKET, lines.length, ...lines)),
  fc.array(argLine, { maxLength: 4 }).map((lines) => pkt(P.SCOREBOARD_DIALOG_PACKET, 0, lines.length, ...lines)),
  fc.constantFrom(P.CLEAR_PACKET, P.PING_PACKET, P.TIMED_PING_PACKET, P.ACTIVATE_CHAT_PACKET, P.DEACTIVATE_CHAT_PACKET, P.CLOSE_CONNECTION_PACKET).map((t) => pkt(t)),
  fc.constantFrom('\n', '  \n', '99\n'),
);

const stream = fc.tuple(fc.array(packetText, { maxLength: 40 }), eol).map(([packets, end]) => packets.join('').replace(/\n/g, end));

function play(pieces: string[]) {
  const h = harness();
  for (const piece of pieces) h.dispatcher.handle(piece);
  return { state: h.state(), calls: h.calls, prompts: h.prompts };
}

beforeEach(() => {
  vi.spyOn(console, 'debug').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

describe('cutting the stream', () => {
  it('gives the same final state however the text is cut into pieces', () => {
    fc.assert(
      fc.property(stream, fc.array(fc.nat(), { maxLength: 30 }), (text, cuts) => {
        const pieces = cutInPieces(text, cuts);
        expect(play(pieces)).toEqual(play([text]));
      }),
      { numRuns: 300 },
    );
  });

  it('gives the same state when the text arrives one character at a time', () => {
    fc.assert(
      fc.property(stream, (text) => {
        expect(play([...text])).toEqual(play([text]));
      }),
      { numRuns: 50 },
    );
  });
});
