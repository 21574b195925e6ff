// The buttons every style keeps in its corner, in this order: ravens, deeds, weather, version
// changes, settings. One list, so the modern corner, the legacy place box, the java icon row and
// the terminal icons never disagree on which buttons a player has. Each button is a plain element
// with the screen's own CSS (the corner is on the first frame, before the component kit loads);
// a button that opens a window asks the late dialog layer to draw it.
import { RavensButton } from '../realm/ravens/index.ts';
import { ChangelogButton, SettingsButton } from './settings/corner-glyphs.tsx';
import { DeedsButton } from '../realm/deeds/index.ts';
import { WeatherButton } from '../realm/clock/index.ts';
import type { ReactNode } from 'react';

export type CornerLook = 'modern' | 'legacy' | 'java' | 'terminal' | 'original';

export interface CornerButtonsProps {
  look: CornerLook;
  /** A style's own map button, which stands between weather and version changes. */
  map?: ReactNode;
}

export function CornerButtons({ look, map }: CornerButtonsProps) {
  void look;
  return (
    <>
      <RavensButton />
      <DeedsButton />
      <WeatherButton />
      {map}
      <ChangelogButton />
      <SettingsButton />
    </>
  );
}
