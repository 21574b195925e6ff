import type { ReactNode } from 'react';
import { useSelector } from 'react-redux';
import { equipmentIconsOf, type ClientState } from '../../state/index.ts';
import { RELICS, isCarried, isKnown, legacyBarColour, relicTitle, toNumber } from './numbers.ts';
import './character.css';

const selectCharacter = (s: ClientState) => s.character;
const selectEquipment = (s: ClientState) => equipmentIconsOf(s.settings);

const shown = (value: unknown) => (isKnown(value) ? String(value) : '');

function LegacyBar({ value, maximum, field = 0, mana = false }: { value: unknown; maximum: unknown; field?: unknown; mana?: boolean }) {
  const max = toNumber(maximum);
  const fieldUp = toNumber(field) > 0;
  // A maximum of 0 is an empty bar: 0/0 must not read as full health.
  const percent = max > 0 ? Math.max(0, Math.min(100, (toNumber(value) * 100) / max)) : 0;
  const colour = mana ? 'mana' : fieldUp ? 'field' : legacyBarColour(value, maximum);
  return (
    <div className="legacy-bar">
      <div className={`legacy-bar-fill legacy-bar-${colour}`} style={{ width: `${percent}%` }} />
      <span className="legacy-bar-text">
        {shown(value)}
        {fieldUp ? ` (${String(field)})` : ''}
      </span>
    </div>
  );
}

function StatBox({ label, bar, picture, title, number }: { label: string; bar: ReactNode; picture: string; title: string; number?: unknown }) {
  return (
    <div className="legacy-stat">
      <div className="legacy-stat-label">{label}</div>
      <div className="legacy-stat-row">
        <div className="legacy-stat-bar">{bar}</div>
        <div className="legacy-stat-pic">
          <img src={`images/${picture}.gif`} alt={title} title={title} width={20} height={20} />
          {number !== undefined && <span>{shown(number)}</span>}
        </div>
      </div>
    </div>
  );
}

export interface LegacyStatsProps {
  /** The corner buttons, at the top right of the place box. */
  corner?: ReactNode;
  placeName?: (place: string) => string;
}

/** The statistics strip across the top of the legacy page. */
export function LegacyStats({ corner, placeName = (p) => p }: LegacyStatsProps) {
  const c = useSelector(selectCharacter);
  const set = useSelector(selectEquipment) === 'classic' ? 'classic' : 'modern';
  const location = typeof c.location === 'string' ? c.location : '';
  const name = typeof c.name === 'string' ? c.name : '';
  return (
    <div className="stats-container" aria-label="Statistics">
      <div className="progressbar-stats">
        <StatBox label="Energy" bar={<LegacyBar value={c.energy} maximum={c.maxEnergy} field={c.forceField} />} picture="shield" title="Shield" number={c.shield} />
        <StatBox label="Strength" bar={<LegacyBar value={c.strength} maximum={c.maxStrength} />} picture="sword" title="Sword" number={c.sword} />
        <StatBox label="Speed" bar={<LegacyBar value={c.quickness} maximum={c.maxQuickness} />} picture="quicksilver" title="Quicksilver" number={c.quicksilver} />
        <StatBox label="Mana" bar={<LegacyBar value={c.mana} maximum={c.maxMana} mana />} picture="mana" title="Mana" />
      </div>
      <div className="misc-stats">
        <div className="character-location">
          <div className="legacy-icons">{corner}</div>
          {location === '' ? (
            <b>Welcome to Talvane!</b>
          ) : (
            <>
              <b>{name !== '' ? `${name} is in ${placeName(location)}` : 'Character starts at:'}</b>
              <div>
                ({shown(c.x)}, {shown(c.y)})
              </div>
            </>
          )}
        </div>
        <div className="treasure">
          <span className="treasure-box"><img src="images/level.gif" alt="Level" title="Level" /> {shown(c.level)}</span>
          <span className="treasure-box" title="Amulets"><i role="img" className="ra ra-gem-pendant legacy-amulets" aria-label="Amulets" /> {shown(c.amulets)}</span>
          <span className="treasure-box"><img src="images/gold.gif" alt="Gold" title="Gold" /> {shown(c.gold)}</span>
          <span className="treasure-box" title="Charms"><i role="img" className="ra ra-ankh legacy-charms" aria-label="Charms" /> {shown(c.charms)}</span>
          <span className="treasure-box"><img src="images/gems.gif" alt="Gems" title="Gems" /> {shown(c.gems)}</span>
          <span className="treasure-box"><img src="images/tokens.gif" alt="Tokens" title="Tokens" /> {shown(c.tokens)}</span>
        </div>
        <div className="equipment">
          {RELICS.map((relic) => (
            // The picture's name comes from the carried rule, never from the value as sent: a
            // value such as "../x" or "crown.0" would name a file that is not ours.
            <img
              key={relic}
              src={`images/${set}/equipment/${relic}.${isCarried(c[relic]) ? 'Yes' : 'No'}.${set === 'modern' ? 'png' : 'gif'}`}
              alt={`${relicTitle(relic)}: ${isCarried(c[relic]) ? 'yes' : 'no'}`}
              title={relicTitle(relic)}
            />
          ))}
        </div>
      </div>
    </div>
  );
}
