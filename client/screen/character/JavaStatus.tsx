import type { ReactNode } from 'react';
import { useSelector } from 'react-redux';
import type { ClientState } from '../../state/index.ts';
import { RELICS, barFraction, isCarried, javaBarColour, relicTitle, toNumber } from './numbers.ts';
import './character.css';

const selectCharacter = (s: ClientState) => s.character;

const whole = (value: unknown) => Math.floor(toNumber(value));
const wholeLocale = (value: unknown) => whole(value).toLocaleString();

/** The applet's bar: a blue force field behind a fill that goes from red to green. */
export function JavaBar({ value, maximum, field = 0 }: { value: unknown; maximum: unknown; field?: unknown }) {
  const f = barFraction(value, maximum);
  // The field can be larger than the maximum; the bar never grows past its box.
  const fieldWidth = barFraction(field, maximum) * 100;
  return (
    <div className="tj-bar">
      {fieldWidth > 0 && <div className="tj-bar-field" style={{ width: `${fieldWidth}%` }} />}
      <div className="tj-bar-fill" style={{ width: `calc(${f * 100}% - ${f * 8}px)`, background: javaBarColour(f) }} />
      <span className="tj-bar-text">{whole(value)}</span>
    </div>
  );
}

function JavaStat({ label, value, maximum, field, picture, number }: { label: string; value: unknown; maximum: unknown; field?: unknown; picture: string; number: unknown }) {
  return (
    <div className="tj-stat">
      <div className="tj-stat-label">{label}</div>
      <div className="tj-stat-row">
        <JavaBar value={value} maximum={maximum} field={field} />
        <img src={`./tclient/${picture}.gif`} alt={picture} title={picture} width={30} height={30} />
        <span className="tj-stat-number">{wholeLocale(number)}</span>
      </div>
    </div>
  );
}

/** The applet's status strip: the bars on the left, where the hero is and what they carry on the right. */
export function JavaStatus({ placeName = (p: string) => p, icons }: { placeName?: (place: string) => string; icons?: ReactNode }) {
  const c = useSelector(selectCharacter);
  const name = typeof c.name === 'string' ? c.name : '';
  const location = typeof c.location === 'string' ? c.location : '';
  return (
    <div className="tj-status" aria-label="Status">
      <div className="tj-stats">
        <JavaStat label="Energy" value={c.energy} maximum={c.maxEnergy} field={c.forceField} picture="shield" number={c.shield} />
        <JavaStat label="Strength" value={c.strength} maximum={c.maxStrength} picture="sword" number={c.sword} />
        <JavaStat label="Speed" value={c.quickness} maximum={c.maxQuickness} picture="quicksilver" number={c.quicksilver} />
      </div>
      <div className="tj-status-right">
        <div className="tj-title">
          <div>{name !== '' && location !== '' ? `${name} is in ${placeName(location)}` : 'Welcome to Talvane v4!'}</div>
          {location !== '' && <div>( {String(c.x ?? '')} , {String(c.y ?? '')} )</div>}
        </div>
        <div className="tj-goods">
          {(['mana', 'gold', 'level', 'gems'] as const).map((field) => (
            <span key={field} className="tj-good">
              <img src={`./tclient/${field}.gif`} alt={field} title={field} width={30} height={30} /> {wholeLocale(c[field])}
            </span>
          ))}
        </div>
        <div className="tj-relics">
          {RELICS.map((relic) => {
            const carried = isCarried(c[relic], true);
            return (
              <img
                key={relic}
                src={`./tclient/${relic}.${carried ? 'Yes' : 'No'}.gif`}
                alt={`${relicTitle(relic)}: ${carried ? 'yes' : 'no'}`}
                title={relicTitle(relic)}
                width={44}
                height={44}
              />
            );
          })}
        </div>
        {icons}
      </div>
    </div>
  );
}

