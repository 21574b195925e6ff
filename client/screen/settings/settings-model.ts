// The rules of the settings dialog that do not need a screen: which tabs show, the remembered
// tab, and how a change reaches the applied settings.
import { realmOf, type Settings } from '../../state/index.ts';

export type SettingsTab = 'Look' | 'Sound' | 'Weather' | 'Device' | 'Account' | 'Staff';

export interface TabInputs {
  /** The style in the dialog's copy. */
  style: string;
  staff: boolean;
  /** The host keeps sign-in keys. */
  keepsSignInKeys: boolean;
  keepPlayingOffered: boolean;
}

export function settingsTabs({ style, staff, keepsSignInKeys, keepPlayingOffered }: TabInputs): SettingsTab[] {
  const tabs: SettingsTab[] = ['Look', 'Sound', 'Weather'];
  if (keepsSignInKeys || keepPlayingOffered) tabs.push('Device');
  if (style === 'legacy') tabs.push('Account');
  else if (staff) tabs.push('Staff');
  return tabs;
}

export const TAB_KEY = 'settingsTab';

function sessionStore(): Storage | null {
  try {
    return globalThis.sessionStorage ?? null;
  } catch {
    return null;
  }
}

/** The tab chosen earlier in this browser tab; anything unreadable is the first tab. */
export function rememberedTab(storage: Storage | null = sessionStore()): number {
  try {
    const text = storage?.getItem(TAB_KEY);
    if (text === null || text === undefined || text.trim() === '') return 0;
    const value = Number(text);
    return Number.isFinite(value) ? Math.trunc(value) : 0;
  } catch {
    return 0;
  }
}

export function rememberTab(index: number, storage: Storage | null = sessionStore()): void {
  try {
    storage?.setItem(TAB_KEY, String(index));
  } catch {
    // ignored: the tab is only a convenience
  }
}

/** A remembered number within the tabs shown: a stale or negative one never selects nothing. */
export function clampTab(index: number, tabCount: number): number {
  if (tabCount <= 0) return 0;
  return Math.min(tabCount - 1, Math.max(0, Number.isFinite(index) ? Math.trunc(index) : 0));
}

/**
 * An immediate change: the settings in force with only this field changed. Pending on-save edits
 * in the dialog's copy stay out of it, so unsaved equipment icons are not applied and an unsaved
 * realm is not stored for the next start.
 */
export function withImmediate(applied: Settings, field: string, value: unknown): Settings {
  return { ...applied, [field]: value };
}

/** Saving the copy: reload when it plays another realm than the one in force. */
export function saveNeedsReload(applied: Settings, copy: Settings): boolean {
  return typeof copy.realm === 'string' && realmOf(applied) !== realmOf(copy);
}
