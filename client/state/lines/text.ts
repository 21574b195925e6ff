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

/** A line without the white space at its end (every form allows and ignores it). */
export function trimLineEnd(line: string): string {
  // Nearly every line ends in a printable ASCII character, which is never white space: the
  // call to trimEnd cost as much as the rest of a short form.
  const last = line.charCodeAt(line.length - 1);
  return last > 32 && last < 127 ? line : line.trimEnd();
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
export function signedDigitsIn(text: string, from: number, to: number): number | null {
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

/** The end of the run of digits 0-9 that starts at `from`. */
export function digitsEnd(text: string, from: number): number {
  let i = from;
  while (i < text.length && isDigitCode(text.charCodeAt(i))) i++;
  return i;
}

/** Whether the whole of `text` is `[+-]?(?:\d+\.?\d*|\.\d+)`, read in one pass. */
function isPlainDecimal(text: string): boolean {
  const n = text.length;
  const sign = text.charCodeAt(0);
  const start = sign === 43 /* + */ || sign === 45 /* - */ ? 1 : 0;
  let i = digitsEnd(text, start);
  const whole = i - start;
  let fraction = 0;
  if (i < n && text.charCodeAt(i) === 46 /* . */) {
    const after = i + 1;
    i = digitsEnd(text, after);
    fraction = i - after;
  }
  return i === n && (whole > 0 || fraction > 0);
}

/**
 * A decimal number written the plain way, or null. Number() alone would also read "", " ",
 * "0x1f" and "1e999", none of which the realm means as a number.
 */
export function decimal(field: string): number | null {
  const text = field.trim();
  if (text.length === 0 || text.length > 40 || !isPlainDecimal(text)) return null;
  const value = Number(text);
  return Number.isFinite(value) ? value : null;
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
  return text.length === 0 ? text : text.charAt(0).toUpperCase() + text.slice(1);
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
