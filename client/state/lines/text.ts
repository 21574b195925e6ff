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
  return line.trimEnd();
}

/**
 * A digits field as a number. Digits beyond the safe integers would be stored as a rounded or
 * infinite number (two ravens with one id, a sign at Infinity), so such a field is no digits field.
 */
export function digits(field: string): number | null {
  if (field.length === 0) return null;
  for (let i = 0; i < field.length; i++) {
    const c = field.charCodeAt(i);
    if (c < 48 || c > 57) return null;
  }
  const value = Number(field);
  return Number.isSafeInteger(value) ? value : null;
}

/** A signed digits field ("-12"); see `digits`. */
export function signedDigits(field: string): number | null {
  if (field.startsWith('-')) {
    const value = digits(field.slice(1));
    return value === null ? null : -value;
  }
  return digits(field);
}

const DECIMAL = /^[+-]?(?:\d+\.?\d*|\.\d+)$/;

/**
 * A decimal number written the plain way, or null. Number() alone would also read "", " ",
 * "0x1f" and "1e999", none of which the realm means as a number.
 */
export function decimal(field: string): number | null {
  const text = field.trim();
  if (text.length === 0 || text.length > 40 || !DECIMAL.test(text)) return null;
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

const COLOUR = /^#(?:[0-9a-fA-F]{3}|[0-9a-fA-F]{6})$/;

/** "#" and three or six hexadecimal digits, either case. */
export function isColour(value: unknown): value is string {
  return typeof value === 'string' && value.length <= 7 && COLOUR.test(value);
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
