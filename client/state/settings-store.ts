import type { BridgeStore } from '../link/index.ts';
import {
  APPEARANCES,
  DEFAULT_SETTINGS,
  SWITCHES_ON_BY_DEFAULT,
  isUiStyle,
  type Appearance,
  type Settings,
  type UiStyle,
} from './slices/settings.ts';

/** The bridge store under its settings face: `get`, `set` and `reset` by key. */
export interface SettingsStore {
  get(key: string): unknown;
  set(key: string, value: unknown): void;
  reset(key: string): void;
}

/**
 * Passes straight to the host bridge's store. Storage failures never reach the caller: a read
 * that fails reads as nothing, a write that fails is dropped.
 */
export function createSettingsStore(bridge: BridgeStore): SettingsStore {
  return {
    get(key) {
      try {
        return bridge.get(key);
      } catch {
        return undefined;
      }
    },
    set(key, value) {
      try {
        bridge.set(key, value);
      } catch {
        // ignored: the page keeps its settings in the store for this session
      }
    },
    reset(key) {
      try {
        bridge.reset(key);
      } catch {
        // ignored: see above
      }
    },
  };
}

function isRecord(value: unknown): value is Settings {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/**
 * The settings the store starts with: the stored record, with the page's `style` parameter
 * applied and written back unless the page is a `demo`.
 */
export function loadSettings(store: SettingsStore, pageUrl: string): Settings {
  const stored = store.get('settings');
  // A damaged record (not an object) must not break the page: it reads as the defaults.
  const settings: Settings = isRecord(stored) ? stored : { ...DEFAULT_SETTINGS };
  let params: URLSearchParams;
  try {
    params = new URL(pageUrl).searchParams;
  } catch {
    return settings;
  }
  const style = params.get('style');
  if (params.has('demo') || !isUiStyle(style)) return settings;
  const styled: Settings = { ...settings, uiStyle: style };
  store.set('settings', styled);
  return styled;
}

/** The page's address, where there is a page. */
export function currentPageUrl(): string {
  try {
    return globalThis.location?.href ?? '';
  } catch {
    return '';
  }
}

// Readers of single settings, each giving what an absent or unknown value stands for.

export const uiStyleOf = (settings: Settings): UiStyle => (isUiStyle(settings.uiStyle) ? settings.uiStyle : 'modern');

export const equipmentIconsOf = (settings: Settings): 'modern' | 'classic' =>
  settings.equipmentIcons === 'classic' ? 'classic' : 'modern';

export const realmOf = (settings: Settings): 'main' | 'test' => (settings.realm === 'test' ? 'test' : 'main');

export const appearanceOf = (settings: Settings): Appearance =>
  (APPEARANCES as readonly string[]).includes(settings.appearance as string) ? (settings.appearance as Appearance) : 'dark';

/** The switches that are on unless stored as false. */
export function switchOn(settings: Settings, name: (typeof SWITCHES_ON_BY_DEFAULT)[number]): boolean {
  return settings[name] !== false;
}

export const originalAmberOf = (settings: Settings): boolean => settings.originalAmber === true;
