import { useEffect, useState } from 'react';
import { useSelector } from 'react-redux';
import { DARK_SCHEME_QUERY, effectiveAppearance } from '../../screen/kit/appearance.ts';
import { PALETTES, type Palette } from '../../screen/kit/palettes.ts';
import type { ClientState } from '../../state/index.ts';

const selectUiStyle = (s: ClientState) => s.settings.uiStyle;
const selectAppearance = (s: ClientState) => s.settings.appearance;
const selectSeason = (s: ClientState) => s.realmClock.season;

function usePrefersDark(): boolean | null {
  const query = typeof window !== 'undefined' && typeof window.matchMedia === 'function' ? window.matchMedia(DARK_SCHEME_QUERY) : null;
  const [dark, setDark] = useState(() => (query ? query.matches : null));
  useEffect(() => {
    if (!query) return;
    const changed = () => setDark(query.matches);
    query.addEventListener?.('change', changed);
    return () => query.removeEventListener?.('change', changed);
  }, [query]);
  return dark;
}

/** The palette the screen is drawn in, worked out as the screen works it out. */
export function useCardPalette(): Palette {
  const uiStyle = useSelector(selectUiStyle);
  const appearance = useSelector(selectAppearance);
  const season = useSelector(selectSeason);
  const prefersDark = usePrefersDark();
  const name = effectiveAppearance({ uiStyle, appearance, prefersDark, season });
  return PALETTES[name] ?? PALETTES.dark;
}
