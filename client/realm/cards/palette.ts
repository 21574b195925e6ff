import { useSelector } from 'react-redux';
import { DARK_SCHEME_QUERY, effectiveAppearance } from '../../screen/kit/appearance.ts';
import { PALETTES, type Palette } from '../../screen/kit/palettes.ts';
import type { ClientState } from '../../state/index.ts';
import { useMediaQuery } from './motion.ts';

const selectUiStyle = (s: ClientState) => s.settings.uiStyle;
const selectAppearance = (s: ClientState) => s.settings.appearance;
const selectSeason = (s: ClientState) => s.realmClock.season;

/** The palette the screen is drawn in, worked out as the screen works it out. */
export function useCardPalette(): Palette {
  const uiStyle = useSelector(selectUiStyle);
  const appearance = useSelector(selectAppearance);
  const season = useSelector(selectSeason);
  const prefersDark = useMediaQuery(DARK_SCHEME_QUERY);
  const name = effectiveAppearance({ uiStyle, appearance, prefersDark, season });
  return PALETTES[name] ?? PALETTES.dark;
}
