// Small fakes shared by the keep-in-play tests: a storage that can also refuse every call.
import type { StorageSource } from './storage.ts';

export function memoryStorage(initial: Record<string, string> = {}): Storage & { entries(): Record<string, string>; broken: boolean } {
  const map = new Map(Object.entries(initial));
  const guard = () => {
    if (store.broken) throw new Error('storage refused');
  };
  const store = {
    broken: false,
    get length() {
      return map.size;
    },
    clear: () => map.clear(),
    key: (i: number) => [...map.keys()][i] ?? null,
    getItem: (key: string) => (guard(), map.get(key) ?? null),
    setItem: (key: string, value: string) => (guard(), void map.set(key, String(value))),
    removeItem: (key: string) => (guard(), void map.delete(key)),
    entries: () => Object.fromEntries(map),
  };
  return store;
}

export const sourceOf = (storage: Storage): StorageSource => () => storage;
