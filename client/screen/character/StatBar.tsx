import { memo } from 'react';
import { barFraction, compactNumber, localeNumber, toNumber } from './numbers.ts';

export interface StatBarProps {
  label: string;
  glyph: string;
  value: unknown;
  maximum: unknown;
  colour: string;
  extra?: unknown;
  compact?: boolean;
}

/** One modern statistic: header with the numbers over a rounded track. */
export const StatBar = memo(function StatBar({ label, glyph, value, maximum, colour, extra = 0, compact = false }: StatBarProps) {
  const write = compact ? compactNumber : localeNumber;
  const extraNumber = toNumber(extra);
  const shielded = extraNumber > 0;
  const percent = barFraction(value, maximum) * 100;
  const numbers = `${write(value)} / ${write(maximum)}${extraNumber !== 0 ? `  +${write(extraNumber)}` : ''}`;
  return (
    <div className={`hero-stat${compact ? ' hero-stat-compact' : ''}`} style={{ ['--stat' as string]: colour }}>
      <div className="hero-stat-head">
        <span className="hero-stat-label">
          <i className={`ra ${glyph}`} aria-hidden="true" />
          {compact ? <span className="visually-hidden">{label}</span> : <span>{label}</span>}
        </span>
        <span className="hero-stat-numbers">{numbers}</span>
      </div>
      <div
        className={`hero-stat-track${shielded ? ' hero-stat-field' : ''}`}
        title={shielded ? `Force field: ${localeNumber(extraNumber)}` : undefined}
        role="meter"
        aria-label={label}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={Math.round(percent)}
      >
        <div className="hero-stat-fill" style={{ width: `${percent}%` }} />
      </div>
    </div>
  );
});
