import type { PaletteName } from './palettes.ts';

const SEASON_WORDS: readonly [PaletteName, readonly string[]][] = [
  ['winter', ['winter', 'frost', 'hrive', 'ringare', 'narvinye']],
  ['spring', ['spring', 'bloom', 'tuile', 'coire']],
  ['summer', ['summer', 'high sun', 'laire']],
  ['autumn', ['autumn', 'ember', 'yavie', 'quelle', 'harvest', 'fall']],
];

/** The palette of a realm season's name (in any of the realm's tongues), or null. */
export function seasonAppearance(season: string | null | undefined): PaletteName | null {
  if (typeof season !== 'string' || season === '') return null;
  const plain = season.toLowerCase().normalize('NFD').replace(/\p{M}/gu, '');
  for (const [palette, words] of SEASON_WORDS) {
    if (words.some((word) => plain.includes(word))) return palette;
  }
  return null;
}

export interface AppearanceInputs {
  uiStyle: unknown;
  appearance: unknown;
  /** Whether the device prefers dark colours; null when it cannot be asked. */
  prefersDark: boolean | null;
  /** The realm clock's season name. */
  season?: string | null;
}

/** The palette the screen is drawn in. Only the modern style offers a choice. */
export function effectiveAppearance({ uiStyle, appearance, prefersDark, season }: AppearanceInputs): PaletteName {
  if (uiStyle !== undefined && uiStyle !== null && uiStyle !== '' && uiStyle !== 'modern') return 'dark';
  switch (appearance) {
    case 'system':
      return prefersDark === false ? 'light' : 'dark';
    case 'seasons':
      return seasonAppearance(season) ?? 'dark';
    case 'dark':
    case 'light':
    case 'redbook':
    case 'rivendell':
    case 'khazad':
    case 'contrast':
      return appearance;
    default:
      // Anything else stored (including a season palette's own name) reads as the default.
      return 'dark';
  }
}

export const DARK_SCHEME_QUERY = '(prefers-color-scheme: dark)';

/** Asks the device's colour preference; null where media queries are not available. */
export function devicePrefersDark(win: Window | undefined = globalThis.window): boolean | null {
  try {
    if (!win || typeof win.matchMedia !== 'function') return null;
    return win.matchMedia(DARK_SCHEME_QUERY).matches;
  } catch {
    return null;
  }
}
