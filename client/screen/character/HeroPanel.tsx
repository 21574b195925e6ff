import type { ReactNode } from 'react';
import { useSelector } from 'react-redux';
import type { ClientState } from '../../state/index.ts';
import { StatBar } from './StatBar.tsx';
import { isKnown, localeNumber } from './numbers.ts';
import './character.css';

const selectCharacter = (s: ClientState) => s.character;

/**
 * Writes a place's name for display. Plain text until the maps' accented names are wired in:
 * the screen passes its own in then.
 */
export type PlaceNamer = (place: string) => string;
const plainPlace: PlaceNamer = (place) => place;

export interface HeroBodyProps {
  compact?: boolean;
  /** The corner buttons, at the end of the name row in the compact form. */
  corner?: ReactNode;
  placeName?: PlaceNamer;
}

/** Name, place and the four energies of the player's own hero. */
export function HeroBody({ compact = false, corner, placeName = plainPlace }: HeroBodyProps) {
  const c = useSelector(selectCharacter);
  const name = typeof c.name === 'string' && c.name !== '' ? c.name : 'Adventurer';
  const location = typeof c.location === 'string' ? c.location : '';
  const bars = (
    <>
      <StatBar label="Strength" glyph="ra-muscle-up" value={c.strength} maximum={c.maxStrength} colour="#db852e" compact={compact} />
      <StatBar label="Speed" glyph="ra-player-dodge" value={c.quickness} maximum={c.maxQuickness} colour="#2eb3a3" compact={compact} />
      <StatBar label="Mana" glyph="ra-fairy-wand" value={c.mana} maximum={c.maxMana} colour="#8561db" compact={compact} />
    </>
  );
  return (
    <div className={`hero${compact ? ' hero-compact' : ''}`}>
      <div className="hero-name-row">
        <span className="hero-name">{name}</span>
        {isKnown(c.level) && <span className="hero-level">Lv {localeNumber(c.level)}</span>}
        {compact && corner && <span className="hero-corner">{corner}</span>}
      </div>
      {location !== '' && (
        <div className="hero-place">
          <i className="ra ra-wooden-sign" aria-hidden="true" /> {placeName(location)} ({String(c.x ?? '')}, {String(c.y ?? '')})
        </div>
      )}
      <StatBar label="Energy" glyph="ra-hearts" value={c.energy} maximum={c.maxEnergy} colour="#cc3d38" extra={c.forceField} compact={compact} />
      {compact ? <div className="hero-row-3">{bars}</div> : bars}
    </div>
  );
}
