// Small readers shared by the line forms. Every one is linear in the length of its input: the
// realm's lines are untrusted and may be long.

/**
 * Whether `line` begins with `prefix` with ASCII letters in either case, as a pattern with the
 * `i` flag compares them (it folds no other character into an ASCII letter). Without copying
 * the line's head, which cost a story line beginning with "t" more than the rest of its way.
 */
export function startsWithAnyCase(line: string, prefix: string): boolean {
  if (line.length < prefix.length) return false;
  for (let i = 0; i < prefix.length; i++) {
    const want = prefix.charCodeAt(i);
    const got = line.charCodeAt(i);
    if (got === want) continue;
    const letter = (want | 32) >= 97 && (want | 32) <= 122;
    if (!letter || (got | 32) !== (want | 32)) return false;
  }
  return true;
}

/** Whether a code is printable ASCII other than the blank: never white space. */
const isPrintableCode = (c: number) => c > 32 && c < 127;

/** A line without the white space at its end (every form allows and ignores it). */
export function trimLineEnd(line: string): string {
  // Nearly every line ends in a printable ASCII character, which is never white space: the
  // call to trimEnd cost as much as the rest of a short form.
  return isPrintableCode(line.charCodeAt(line.length - 1)) ? line : line.trimEnd();
}

const isDigitCode = (c: number) => c >= 48 && c <= 57;

/**
 * The digits field `text[from, to)` as a number, or -1 when it is empty, holds anything but the
 * digits 0-9, or goes beyond the safe integers (see `digits`). Read in place: the forms find their
 * fields by their separators and need no copy of a number field.
 */
export function digitsIn(text: string, from: number, to: number): number {
  if (to <= from || to > text.length) return -1;
  let value = 0;
  for (let i = from; i < to; i++) {
    const c = text.charCodeAt(i);
    if (!isDigitCode(c)) return -1;
    // Exact while below 2^53; once past the safe integers the sum stays past them.
    value = value * 10 + (c - 48);
  }
  return value <= Number.MAX_SAFE_INTEGER ? value : -1;
}

/** `text[from, to)` as a signed digits field ("-12"), or null; see `signedDigits`. */
function signedDigitsIn(text: string, from: number, to: number): number | null {
  const negative = from < to && text.charCodeAt(from) === 45; /* - */
  const value = digitsIn(text, negative ? from + 1 : from, to);
  if (value < 0) return null;
  return negative ? -value : value;
}

/**
 * A digits field as a number. Digits beyond the safe integers would be stored as a rounded or
 * infinite number (two ravens with one id, a sign at Infinity), so such a field is no digits field.
 */
export function digits(field: string): number | null {
  const value = digitsIn(field, 0, field.length);
  return value < 0 ? null : value;
}

/** A signed digits field ("-12"); see `digits`. */
export function signedDigits(field: string): number | null {
  return signedDigitsIn(field, 0, field.length);
}

/**
 * A line's colon-ended fields read in order, in one pass: a digits field is checked and valued
 * as it is scanned, up to the colon that ends it. The first field that fails spends the reader:
 * it and every field after it read as missing, so a form reads all its fields and then looks.
 */
export class ColonFields {
  constructor(
    readonly text: string,
    public at: number,
  ) {}

  /** `\d+:` here, as a number (or -1 when it is not, or beyond the safe integers; see `digits`). */
  digits(): number {
    const text = this.text;
    const from = this.at;
    if (from < 0) return -1;
    let value = 0;
    let i = from;
    for (; i < text.length; i++) {
      const c = text.charCodeAt(i);
      if (c === 58 /* : */) break;
      if (!isDigitCode(c)) return this.spent();
      // Exact while below 2^53; once past the safe integers the sum stays past them.
      value = value * 10 + (c - 48);
    }
    if (i === from || i === text.length || value > Number.MAX_SAFE_INTEGER) return this.spent();
    this.at = i + 1;
    return value;
  }

  /** `-?\d+:` here, as a number (or NaN; see `signedDigits`). */
  signedDigits(): number {
    const negative = this.text.charCodeAt(this.at) === 45; /* - */
    if (negative) this.at++;
    const value = this.digits();
    if (value < 0) return Number.NaN;
    return negative ? -value : value;
  }

  /** `[^:]*:` here, without its colon (or null when no colon ends it). */
  plain(): string | null {
    const end = this.at < 0 ? -1 : this.text.indexOf(':', this.at);
    if (end < 0) {
      this.spent();
      return null;
    }
    const field = this.text.slice(this.at, end);
    this.at = end + 1;
    return field;
  }

  /** `[01]:` here, as 0 or 1 (or -1). */
  bit(): number {
    const c = this.at < 0 ? Number.NaN : this.text.charCodeAt(this.at);
    if ((c !== 48 && c !== 49) || this.text.charCodeAt(this.at + 1) !== 58 /* : */) return this.spent();
    this.at += 2;
    return c - 48;
  }

  /** The rest of the line, colons and all (after a failed field, nothing is read from it). */
  rest(): string {
    return this.at < 0 ? '' : this.text.slice(this.at);
  }

  /** Whether every field read so far was there. */
  get ok(): boolean {
    return this.at >= 0;
  }

  private spent(): -1 {
    // Past the end: every later field is missing at once.
    this.at = -1;
    return -1;
  }
}

// 10^0 to 10^22: every one is a double exactly.
const POWERS_OF_TEN: readonly number[] = Array.from({ length: 23 }, (_, k) => Number(`1e${k}`));

/**
 * `text` as a number when the whole of it is `[+-]?(?:\d+\.?\d*|\.\d+)`, else null; read in one
 * pass. With at most 15 digits the digits make an integer below 2^53, and a power of ten up to
 * 10^22 is exact, so their quotient, rounded once, is the number Number() reads from the text
 * (which costs several times as much for a fraction); longer ones are left to Number().
 */
function plainDecimal(text: string): number | null {
  const n = text.length;
  const sign = text.charCodeAt(0);
  const start = sign === 43 /* + */ || sign === 45 /* - */ ? 1 : 0;
  let digitsValue = 0;
  let i = start;
  for (; i < n; i++) {
    const c = text.charCodeAt(i);
    if (!isDigitCode(c)) break;
    digitsValue = digitsValue * 10 + (c - 48);
  }
  const whole = i - start;
  let fraction = 0;
  if (i < n && text.charCodeAt(i) === 46 /* . */) {
    const after = ++i;
    for (; i < n; i++) {
      const c = text.charCodeAt(i);
      if (!isDigitCode(c)) break;
      digitsValue = digitsValue * 10 + (c - 48);
    }
    fraction = i - after;
  }
  if (i !== n || (whole === 0 && fraction === 0)) return null;
  if (whole + fraction <= 15) {
    const value = digitsValue / POWERS_OF_TEN[fraction];
    return sign === 45 ? -value : value;
  }
  const value = Number(text);
  return Number.isFinite(value) ? value : null;
}

/**
 * A decimal number written the plain way, or null. Number() alone would also read "", " ",
 * "0x1f" and "1e999", none of which the realm means as a number.
 */
export function decimal(field: string): number | null {
  const n = field.length;
  const text = isPrintableCode(field.charCodeAt(0)) && isPrintableCode(field.charCodeAt(n - 1)) ? field : field.trim();
  if (text.length === 0 || text.length > 40) return null;
  return plainDecimal(text);
}

/** A decimal number, or the fallback when the field holds none. */
export function numberOr(field: string | undefined, fallback: number): number {
  if (field === undefined) return fallback;
  const value = decimal(field);
  return value === null ? fallback : value;
}

const HEX64 = /^[0-9a-f]{64}$/;

export function isHex64(text: string): boolean {
  return text.length === 64 && HEX64.test(text);
}

/** A hexadecimal digit, either case. */
const isHexCode = (c: number) => isDigitCode(c) || ((c | 32) >= 97 && (c | 32) <= 102);

/** "#" and three or six hexadecimal digits, either case. */
export function isColour(value: unknown): value is string {
  if (typeof value !== 'string') return false;
  const n = value.length;
  if ((n !== 4 && n !== 7) || value.charCodeAt(0) !== 35 /* # */) return false;
  for (let i = 1; i < n; i++) if (!isHexCode(value.charCodeAt(i))) return false;
  return true;
}

export function upperFirst(text: string): string {
  if (text.length === 0) return text;
  // An ASCII first character needs no case mapping of the engine's, which costs more than the rest.
  const c = text.charCodeAt(0);
  if (c < 128) return c >= 97 && c <= 122 ? String.fromCharCode(c - 32) + text.slice(1) : text;
  return text.charAt(0).toUpperCase() + text.slice(1);
}

/** Makes `key` an own property, even "__proto__": a plain assignment would swap the prototype. */
export function setOwn<T>(record: Record<string, T>, key: string, value: T): void {
  // Only "__proto__" needs the slow way on a plain record: any other key assigned is an own field.
  if (key === '__proto__') Object.defineProperty(record, key, { value, enumerable: true, writable: true, configurable: true });
  else record[key] = value;
}

const POISONED_KEYS = new Set(['__proto__', 'constructor', 'prototype']);

/**
 * JSON from the wire, or undefined when it does not parse. Keys that could reach a prototype
 * when the value is later merged or copied are dropped. A nesting too deep for the reviver
 * counts as not parsing.
 */
export function parseWireJson(text: string): unknown {
  try {
    return JSON.parse(text, (key, value) => (POISONED_KEYS.has(key) ? undefined : value));
  } catch {
    return undefined;
  }
}

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}
