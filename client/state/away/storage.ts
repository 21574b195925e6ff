// Storage that may be missing (a private window, a sandboxed page) or may throw on every call:
// the away and resume records are conveniences, so a failure reads as nothing and writes nothing.

export type StorageSource = () => Storage | null | undefined;

export function readText(source: StorageSource, key: string): string | null {
  try {
    return source()?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function writeText(source: StorageSource, key: string, value: string): void {
  try {
    source()?.setItem(key, value);
  } catch {
    // Full or refused: the record is only lost, play goes on.
  }
}

export function removeKey(source: StorageSource, key: string): void {
  try {
    source()?.removeItem(key);
  } catch {
    // Nothing to do: an unreadable entry is already treated as absent.
  }
}

/** A JSON object stored under `key`, or null when absent, unreadable or not an object. */
export function readRecord(source: StorageSource, key: string): Record<string, unknown> | null {
  const text = readText(source, key);
  if (text === null) return null;
  try {
    const value: unknown = JSON.parse(text);
    return value !== null && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

export function writeRecord(source: StorageSource, key: string, record: object): void {
  writeText(source, key, JSON.stringify(record));
}

export const sessionStorageOrNull: StorageSource = () => {
  try {
    return globalThis.sessionStorage ?? null;
  } catch {
    return null;
  }
};

export const localStorageOrNull: StorageSource = () => {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
};

/**
 * A stored time, taken only when it lies in the past: a clock set back or a damaged value would
 * otherwise never age, and a record meant to last minutes would last for ever.
 */
export function pastTime(value: unknown, now: number): number | null {
  const time = typeof value === 'string' && /^\d{1,16}$/.test(value.trim()) ? Number(value.trim()) : value;
  return typeof time === 'number' && Number.isFinite(time) && time >= 0 && time <= now ? time : null;
}
