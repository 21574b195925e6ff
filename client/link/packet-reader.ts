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

// Consumed lines are only spliced out once this many pile up, so that a long burst does not
// pay for shifting the array after every packet.
const COMPACT_AFTER = 4096;

export class PacketReader {
  private partial = '';
  private readonly lines: string[] = [];
  private head = 0;

  /** Takes the next piece of received text; answers the packets it completes, in order. */
  push(text: string): Packet[] {
    // Only the new piece can hold the last line feed, so a long line arriving in many small
    // pieces never makes us rescan what is already buffered.
    const last = text.lastIndexOf('\n');
    if (last < 0) {
      this.partial += text;
      return [];
    }
    const lines = this.lines;
    let start = 0;
    let pending = this.partial;
    while (start <= last) {
      const nl = text.indexOf('\n', start);
      let line = text.slice(start, nl);
      if (pending.length > 0) {
        line = pending + line;
        pending = '';
      }
      if (line.length > 0 && line.charCodeAt(line.length - 1) === 13) line = line.slice(0, -1);
      lines.push(line);
      start = nl + 1;
    }
    this.partial = last + 1 < text.length ? text.slice(last + 1) : '';
    return this.drain();
  }

  /** Forgets everything buffered; the next piece starts a new stream. */
  reset(): void {
    this.partial = '';
    this.lines.length = 0;
    this.head = 0;
  }

  private drain(): Packet[] {
    const out: Packet[] = [];
    const lines = this.lines;
    let head = this.head;
    while (head < lines.length) {
      const line = lines[head];
      const type = readNumber(line);
      if (type === BLANK) {
        head++;
        continue;
      }
      const needed = type === NOT_A_NUMBER ? UNKNOWN_TYPE : argsNeededAt(type, lines, head);
      if (needed === NOT_YET_KNOWN) break;
      if (needed === UNKNOWN_TYPE) {
        console.warn(`Unknown packet type: ${line.slice(0, 20)}`);
        head++;
        continue;
      }
      if (lines.length - head < 1 + needed) break;
      out.push({ type, args: lines.slice(head + 1, head + 1 + needed) });
      head += 1 + needed;
    }
    if (head === lines.length) {
      lines.length = 0;
      head = 0;
    } else if (head >= COMPACT_AFTER) {
      lines.splice(0, head);
      head = 0;
    }
    this.head = head;
    return out;
  }
}
