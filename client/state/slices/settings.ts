import { createAction } from '@reduxjs/toolkit';
import { sliceReducer } from './slice-reducer.ts';

export const UI_STYLES = ['modern', 'legacy', 'terminal', 'java', 'original'] as const;
export type UiStyle = (typeof UI_STYLES)[number];

export const APPEARANCES = ['dark', 'light', 'system', 'redbook', 'rivendell', 'khazad', 'seasons', 'contrast'] as const;
export type Appearance = (typeof APPEARANCES)[number];

/** The switches that are on unless stored as false. */
export const SWITCHES_ON_BY_DEFAULT = [
  'keepPlaying',
  'mentionSound',
  'storyCards',
  'monsterPortraits',
  'weather',
  'flashes',
] as const;

/** The player's settings as stored; readers give the values absent ones stand for. */
export interface Settings {
  uiStyle?: string;
  equipmentIcons?: string;
  realm?: string;
  appearance?: string;
  keepPlaying?: boolean;
  mentionSound?: boolean;
  storyCards?: boolean;
  monsterPortraits?: boolean;
  weather?: boolean;
  flashes?: boolean;
  originalAmber?: boolean;
  [field: string]: unknown;
}

/** What the bridge gives when nothing is stored. */
export const DEFAULT_SETTINGS: Readonly<Settings> = Object.freeze({ equipmentIcons: 'modern', realm: 'main' });

export function isUiStyle(value: unknown): value is UiStyle {
  return typeof value === 'string' && (UI_STYLES as readonly string[]).includes(value);
}

/** `settings/update` with the whole record. */
export const updateSettings = createAction<Settings>('settings/update');

// A plain reducer: the record is handed over whole, and a draft would only freeze the caller's
// object on the way through.
export const settingsReducer = sliceReducer<Settings>(DEFAULT_SETTINGS, {
  [updateSettings.type]: (state, action) => {
    const payload = action.payload;
    return typeof payload === 'object' && payload !== null && !Array.isArray(payload) ? (payload as Settings) : state;
  },
});
