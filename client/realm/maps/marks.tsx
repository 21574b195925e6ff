// Marks every map shares: the character's pulsing dot, the target, the rim's shade, the compass.
import type { ReactNode } from 'react';

/**
 * A flag drawn as a path: a thousand signposts as font glyphs cost a text layout each and may
 * fall back to a colour emoji font, which is slow to paint and not the colour asked for.
 */
export function SignFlag({ x, y, colour, children }: { x: number; y: number; colour: string; children?: ReactNode }) {
  return (
    <path className="map-sign" d={`M${x - 3} ${y + 5}V${y - 6}h6.5l-1.6 2.2l1.6 2.2H${x - 1.6}V${y + 5}z`} fill={colour} stroke="#10161c" strokeWidth={0.5}>
      {children}
    </path>
  );
}

export function CharacterDot({ at: [x, y], large }: { at: [number, number]; large: boolean }) {
  const [lo, hi] = large ? [9, 16] : [6, 11];
  return (
    <g className="map-dot">
      <circle cx={x} cy={y} r={lo} fill="#8fc77a" fillOpacity={0.25} className="map-halo">
        <animate attributeName="r" values={`${lo};${hi};${lo}`} dur="2.4s" repeatCount="indefinite" />
      </circle>
      <circle cx={x} cy={y} r={large ? 5 : 4} fill="#8fc77a" stroke="#1d2a16" strokeWidth={1.5} />
    </g>
  );
}

export function TargetMark({ at: [x, y], from, flag }: { at: [number, number]; from: [number, number] | null; flag: boolean }) {
  return (
    <g className="map-target">
      {from && <line x1={from[0]} y1={from[1]} x2={x} y2={y} stroke="#ecd08a" strokeWidth={1.4} strokeDasharray="5 4" />}
      {flag ? (
        <SignFlag x={x} y={y} colour="#ecd08a" />
      ) : (
        <circle cx={x} cy={y} r={6} fill="none" stroke="#ecd08a" strokeWidth={2} />
      )}
    </g>
  );
}

export function Vignette({ c, R, id }: { c: number; R: number; id: string }) {
  return (
    <>
      <defs>
        <radialGradient id={id}>
          <stop offset="0.7" stopColor="#000" stopOpacity={0} />
          <stop offset="1" stopColor="#000" stopOpacity={0.55} />
        </radialGradient>
      </defs>
      <circle cx={c} cy={c} r={R} fill={`url(#${id})`} pointerEvents="none" />
    </>
  );
}

export function CompassLetters({ c, R }: { c: number; R: number }) {
  const o = R + 9;
  return (
    <g className="map-compass" textAnchor="middle">
      <text x={c} y={c - o + 4}>N</text>
      <text x={c + o} y={c + 4}>E</text>
      <text x={c} y={c + o + 4}>S</text>
      <text x={c - o} y={c + 4}>W</text>
    </g>
  );
}
