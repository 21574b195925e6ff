import { memo } from 'react';
import { EMBLEM_DRAWINGS } from './emblem-drawings.ts';

/** The emblem's line drawing in the accent colour; any name without one is a plain circle. */
export const EmblemIcon = memo(function EmblemIcon({ emblem, colour, size }: { emblem: string; colour: string; size: number }) {
  const parts = Object.prototype.hasOwnProperty.call(EMBLEM_DRAWINGS, emblem) ? EMBLEM_DRAWINGS[emblem] : null;
  return (
    <svg className="emblem-icon" width={size} height={size} viewBox="0 0 48 48" aria-hidden="true" data-emblem={parts ? emblem : undefined}>
      {parts ? (
        parts.map((d, i) =>
          d.startsWith('F ') ? (
            <path key={i} d={d.slice(2)} fill={colour} fillOpacity={0.9} stroke="none" />
          ) : (
            <path key={i} d={d} fill="none" stroke={colour} strokeWidth={2.2} strokeLinecap="round" strokeLinejoin="round" />
          ),
        )
      ) : (
        <circle cx="24" cy="24" r="16" fill="none" stroke={colour} strokeWidth={2.2} />
      )}
    </svg>
  );
});
