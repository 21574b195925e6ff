// The realm's line-and-packet protocol, server side: packets out as lines, client packets in as
// NUL-terminated fields. Pure functions and one incremental parser; sockets live elsewhere.

export const S = {
  HANDSHAKE: 2,
  CLOSE_CONNECTION: 3,
  PING: 4,
  ADD_PLAYER: 5,
  REMOVE_PLAYER: 6,
  SHUTDOWN: 7,
  ERROR: 8,
  CLEAR: 10,
  WRITE_LINE: 11,
  BUTTONS: 20,
  FULL_BUTTONS: 21,
  STRING_DIALOG: 22,
  COORDINATES_DIALOG: 23,
  PLAYER_DIALOG: 24,
  PASSWORD_DIALOG: 25,
  SCOREBOARD_DIALOG: 26,
  DIALOG: 27,
  CHAT: 30,
  ACTIVATE_CHAT: 31,
  DEACTIVATE_CHAT: 32,
  PLAYER_INFO: 33,
  CONNECTION_DETAIL: 34,
  OPEN_EXAMINE: 35,
  NAME: 40,
  LOCATION: 41,
  ENERGY: 42,
  STRENGTH: 43,
  SPEED: 44,
  SHIELD: 45,
  SWORD: 46,
  QUICKSILVER: 47,
  MANA: 48,
  LEVEL: 49,
  GOLD: 50,
  GEMS: 51,
  CLOAK: 52,
  BLESSING: 53,
  CROWN: 54,
  PALANTIR: 55,
  RING: 56,
  VIRGIN: 57,
  TIMED_PING: 58,
  AMULETS: 59,
  CHARMS: 60,
  TOKENS: 61,
  STAFF: 62,
  EXP: 63,
  POISON: 74,
  SIN: 75,
  QUEST: 76,
} as const;

/** Fixed argument counts; the two counted packets are checked separately. */
const FIXED_ARGS: Record<number, number> = {
  2: 0, 3: 0, 4: 0, 5: 2, 6: 1, 7: 0, 8: 1, 10: 0, 11: 1, 20: 8, 21: 8, 22: 1, 23: 1, 24: 1,
  25: 1, 27: 1, 30: 1, 31: 0, 32: 0, 33: 43, 34: 13, 40: 1, 41: 3, 42: 3, 43: 2, 44: 2, 45: 1,
  46: 1, 47: 1, 48: 2, 49: 1, 50: 1, 51: 1, 52: 1, 53: 1, 54: 1, 55: 1, 56: 1, 57: 1, 58: 0,
  59: 1, 60: 1, 61: 1, 62: 1, 63: 1, 74: 1, 75: 1, 76: 1,
};

export const C = {
  RESPONSE: 1,
  CANCEL: 2,
  PING: 3,
  CHAT: 4,
  EXAMINE: 5,
  ERROR: 6,
  SCOREBOARD: 7,
  PONG: 8,
  PING_REQUEST: 9,
} as const;

/** Client codes followed by one field; the others are the code alone. */
const CODES_WITH_FIELD = new Set<number>([C.RESPONSE, C.CHAT, C.EXAMINE, C.ERROR, C.SCOREBOARD]);

export type Arg = string | number;

/** A packet argument is one line: a line break inside it would shift every later packet. */
function oneLine(arg: Arg): string {
  return String(arg).replace(/\r?\n|\r/g, ' ');
}

/** Encodes one server packet, checking the argument count so a realm bug cannot desync the stream. */
export function packet(type: number, ...args: Arg[]): string {
  let expected = FIXED_ARGS[type];
  if (type === S.OPEN_EXAMINE) expected = 1 + Number(args[0]);
  if (type === S.SCOREBOARD_DIALOG) expected = 2 + Number(args[1]);
  if (expected === undefined) throw new Error(`Unknown server packet type ${type}`);
  if (args.length !== expected) {
    throw new Error(`Packet ${type} needs ${expected} arguments, got ${args.length}`);
  }
  return [String(type), ...args.map(oneLine)].map((l) => l + '\n').join('');
}

export const line = (text: string): string => packet(S.WRITE_LINE, text);

/** Eight labels, missing ones empty. */
export function buttons(labels: string[], compass = false): string {
  const eight = Array.from({ length: 8 }, (_, i) => labels[i] ?? '');
  return packet(compass ? S.FULL_BUTTONS : S.BUTTONS, ...eight);
}

export function examine(lines: string[]): string {
  return packet(S.OPEN_EXAMINE, lines.length, ...lines);
}

export function scoreboard(start: number, records: string[]): string {
  return packet(S.SCOREBOARD_DIALOG, start, records.length, ...records);
}

export interface ClientPacket {
  code: number;
  /** The field for codes that carry one. */
  field?: string;
}

export type ParseProblem =
  | { kind: 'unknown-code'; text: string }
  | { kind: 'too-long'; bytes: number };

export type ParseEvent = { packet: ClientPacket } | { problem: ParseProblem };

/**
 * Cuts the client's byte stream into packets. Works on bytes so that a NUL or a multi-byte
 * character split across TCP reads is handled; fields are decoded as UTF-8 once complete.
 */
export class ClientPacketParser {
  private buf: Buffer = Buffer.alloc(0);
  /** Code read, waiting for its field. */
  private pendingCode: number | null = null;
  /** Bytes being thrown away until the next NUL after an oversized field. */
  private discarding = false;
  private discarded = 0;

  constructor(private readonly maxField = 64 * 1024) {}

  push(chunk: Buffer | string): ParseEvent[] {
    const bytes = typeof chunk === 'string' ? Buffer.from(chunk, 'utf8') : chunk;
    this.buf = this.buf.length === 0 ? bytes : Buffer.concat([this.buf, bytes]);
    const out: ParseEvent[] = [];
    for (;;) {
      const nul = this.buf.indexOf(0);
      if (this.discarding) {
        if (nul < 0) {
          this.discarded += this.buf.length;
          this.buf = Buffer.alloc(0);
          return out;
        }
        this.discarded += nul;
        out.push({ problem: { kind: 'too-long', bytes: this.discarded } });
        this.discarding = false;
        this.discarded = 0;
        this.pendingCode = null;
        this.buf = this.buf.subarray(nul + 1);
        continue;
      }
      if (nul < 0) {
        if (this.buf.length > this.maxField) {
          this.discarding = true;
          this.discarded = this.buf.length;
          this.buf = Buffer.alloc(0);
        }
        return out;
      }
      const text = this.buf.subarray(0, nul).toString('utf8');
      this.buf = this.buf.subarray(nul + 1);
      if (this.pendingCode !== null) {
        out.push({ packet: { code: this.pendingCode, field: text } });
        this.pendingCode = null;
        continue;
      }
      const code = /^[1-9]$/.test(text) ? Number(text) : NaN;
      if (Number.isNaN(code)) {
        out.push({ problem: { kind: 'unknown-code', text: text.slice(0, 20) } });
      } else if (CODES_WITH_FIELD.has(code)) {
        this.pendingCode = code;
      } else {
        out.push({ packet: { code } });
      }
    }
  }
}

/** Packet reader for tests and tools: server text in, packets out (counted packets included). */
export class ServerPacketReader {
  private partial = '';
  private lines: string[] = [];

  push(text: string): { type: number; args: string[] }[] {
    const s = this.partial + text;
    const lf = s.lastIndexOf('\n');
    if (lf < 0) {
      this.partial = s;
      return [];
    }
    this.partial = s.slice(lf + 1);
    for (const piece of s.slice(0, lf).split('\n')) this.lines.push(piece.replace(/\r$/, ''));
    const out: { type: number; args: string[] }[] = [];
    while (this.lines.length > 0) {
      const first = this.lines[0];
      if (first.trim() === '') {
        this.lines.shift();
        continue;
      }
      const type = Number(first.trim());
      let need: number | undefined = FIXED_ARGS[type];
      if (type === S.OPEN_EXAMINE) {
        if (this.lines.length < 2) break;
        need = 1 + (Number(this.lines[1]) || 0);
      } else if (type === S.SCOREBOARD_DIALOG) {
        if (this.lines.length < 3) break;
        need = 2 + (Number(this.lines[2]) || 0);
      }
      if (need === undefined) throw new Error(`Unknown packet type: ${first.slice(0, 20)}`);
      if (this.lines.length < 1 + need) break;
      const taken = this.lines.splice(0, 1 + need);
      out.push({ type, args: taken.slice(1) });
    }
    return out;
  }
}

/** A client packet as the client writes it: code, NUL, and the field with its NUL. */
export function clientPacket(code: number, field?: string | number): string {
  return field === undefined ? `${code}\0` : `${code}\0${field}\0`;
}

/** 32-bit FNV-1a over UTF-16 code units, base 36: the key chat reactions are filed under. */
export function messageKey(speaker: string, text: string): string {
  const name = speaker.replace(/^\(\d+\) - /, '').trim().toLowerCase();
  const s = `${name}\n${text.trim()}`;
  let h = 2166136261;
  for (let i = 0; i < s.length; i++) {
    h ^= s.charCodeAt(i);
    h = Math.imul(h, 16777619) >>> 0;
  }
  return h.toString(36);
}
