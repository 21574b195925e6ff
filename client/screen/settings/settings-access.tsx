import { createContext, useContext, type ReactNode } from 'react';
import type { SettingsStore } from '../../state/index.ts';

/** What the settings dialog needs from outside the page's store. */
export interface SettingsAccess {
  /** The host bridge's store, where the settings record is kept whole. */
  store: SettingsStore;
  /** The host can hide its window and keep playing (a plain browser cannot). */
  keepPlayingOffered: boolean;
}

// Without a store the dialog still changes the page's settings for this session.
const memoryStore = (): SettingsStore => {
  const values = new Map<string, unknown>();
  return {
    get: (key) => values.get(key),
    set: (key, value) => void values.set(key, value),
    reset: (key) => void values.delete(key),
  };
};

const SettingsAccessContext = createContext<SettingsAccess | null>(null);
let fallback: SettingsAccess | null = null;

export function SettingsAccessProvider({ access, children }: { access: SettingsAccess; children: ReactNode }) {
  return <SettingsAccessContext.Provider value={access}>{children}</SettingsAccessContext.Provider>;
}

export function useSettingsAccess(): SettingsAccess {
  const access = useContext(SettingsAccessContext);
  if (access) return access;
  fallback ??= { store: memoryStore(), keepPlayingOffered: false };
  return fallback;
}
