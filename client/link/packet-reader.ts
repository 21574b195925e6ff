import { FIXED_ARG_COUNTS, ITEM_FIELDS, ServerPacket } from './packet-types.ts';

export interface Packet {
  type: number;
  args: string[];
}

/** `argsNeeded` answer: the count depends on a line that has not arrived yet. */
export const NOT_YET_KNOWN = -1;
/** `argsNeeded` answer: the number is not a server packet type. */
export const UNKNOWN_TYPE = -2;

const NOT_A_NUMBER = -1;
const BLANK = -2;

/**
 * Reads a line as a non-negative decimal integer, surrounding white space allowed. Anything
 * else (signs, fractions, hex, exponents) is not a number: a counted packet must never be
 * told to take a negative or fractional number of lines.
 */
function readNumber(line: string): number {
  const n = line.length;
  // Fast path for the common case, a bare type or count of a few digits.
  if (n > 0 && n < 10) {
    let value = 0;
    let i = 0;
    for (; i < n; i++) {
      const c = line.charCodeAt(i) - 48;
      if (c < 0 || c > 9) break;
      value = value * 10 + c;
    }
    if (i === n) return value;
  }
  const trimmed = line.trim();
  if (trimmed.length === 0) return BLANK;
  if (!/^[0-9]+$/.test(trimmed)) return NOT_A_NUMBER;
  const value = Number(trimmed);
  return Number.isSafeInteger(value) ? value : NOT_A_NUMBER;
}

function countAt(lines: readonly string[], index: number): number {
  const value = readNumber(lines[index]);
  return value < 0 ? 0 : value;
}

function argsNeededAt(type: number, lines: readonly string[], head: number): number {
  const fixed = FIXED_ARG_COUNTS[type];
  if (fixed !== undefined) return fixed;
  if (ITEM_FIELDS[type] !== undefined) return 1;
  const buffered = lines.length - head;
  if (type === ServerPacket.OPEN_EXAMINE_PACKET) {
    return buffered < 2 ? NOT_YET_KNOWN : 1 + countAt(lines, head + 1);
  }
  if (type === ServerPacket.SCOREBOARD_DIALOG_PACKET) {
    return buffered < 3 ? NOT_YET_KNOWN : 2 + countAt(lines, head + 2);
  }
  return UNKNOWN_TYPE;
}

/**
 * Argument lines needed by a packet of this type. `lines` are the buffered lines starting with
 * the type line itself; counted packets read their count from them.
 * Answers a count, `NOT_YET_KNOWN` or `UNKNOWN_TYPE`.
 */
export function argsNeeded(type: number, lines: readonly string[] = []): number {
  if (!Number.isInteger(type)) return UNKNOWN_TYPE;
  return argsNeededAt(type, lines, 0);
}

// Argument counts by type number, for the reader's hot loop: a count, or one of the two answers.
const COUNT_BY_TYPE = (() => {
  const table = new Int16Array(128).fill(UNKNOWN_TYPE);
  for (let type = 0; type < table.length; type++) table[type] = argsNeededAt(type, [], 0);
  return table;
})();

export class PacketReader {
  private partial = '';
  /** The packet being read: its type (-1 when a type line is expected), count and arguments. */
  private type = -1;
  private needed = 0;
  private args: string[] = [];

  /** Takes the next piece of received text; answers the packets it completes, in order. */
  push(text: string): Packet[] {
    // Only the new piece can hold the last line feed, so a long line arriving in many small
    // pieces never makes us rescan what is already buffered.
    const last = text.lastIndexOf('\n');
    if (last < 0) {
      this.partial += text;
      return [];
    }
    const out: Packet[] = [];
    let start = 0;
    if (this.partial.length > 0) {
      const nl = text.indexOf('\n');
      // Drop the carriage return from whichever side holds it, so the joined line is never
      // flattened just to look at its last character.
      const line =
        nl > 0
          ? this.partial + text.slice(0, text.charCodeAt(nl - 1) === 13 ? nl - 1 : nl)
          : this.partial.charCodeAt(this.partial.length - 1) === 13
            ? this.partial.slice(0, -1)
            : this.partial;
      this.partial = '';
      this.take(line, out);
      start = nl + 1;
    }
    while (start <= last) {
      const nl = text.indexOf('\n', start);
      const end = nl > start && text.charCodeAt(nl - 1) === 13 ? nl - 1 : nl;
      this.take(text.slice(start, end), out);
      start = nl + 1;
    }
    if (last + 1 < text.length) this.partial = text.slice(last + 1);
    return out;
  }

  /** Forgets everything buffered; the next piece starts a new stream. */
  reset(): void {
    this.partial = '';
    this.type = -1;
    this.needed = 0;
    this.args = [];
  }

  private take(line: string, out: Packet[]): void {
    if (this.type < 0) {
      const type = readNumber(line);
      if (type === BLANK) return;
      const needed = type >= 0 && type < COUNT_BY_TYPE.length ? COUNT_BY_TYPE[type] : UNKNOWN_TYPE;
      if (needed === UNKNOWN_TYPE) {
        console.warn(`Unknown packet type: ${line.slice(0, 20)}`);
        return;
      }
      if (needed === 0) {
        out.push({ type, args: [] });
        return;
      }
      this.type = type;
      this.needed = needed;
      return;
    }
    if (this.needed === 1) {
      // Most packets (story lines, chat, items) carry one argument: no growing array for them.
      out.push({ type: this.type, args: [line] });
      this.type = -1;
      return;
    }
    const args = this.args;
    args.push(line);
    if (this.needed === NOT_YET_KNOWN) {
      // Counted packets: the count is the first argument (examine) or the second (scoreboard).
      const known = ['', ...args];
      this.needed = argsNeededAt(this.type, known, 0);
      if (this.needed === NOT_YET_KNOWN) return;
    }
    if (args.length >= this.needed) {
      out.push({ type: this.type, args });
      this.type = -1;
      this.args = [];
    }
  }
}
