import { memo } from 'react';
import type { Signpost } from '../../state/index.ts';
import { bandRadii, circleEdgeRadius, wholeRadiusOf, type MapFrame } from './frame.ts';
import { beyondTheMap, postsWithin, POINT_OF_NO_RETURN, type Post } from './places.ts';
import type { TrailPoint } from './trail.ts';
import { CompassLetters, SignFlag, TargetMark, Vignette } from './marks.tsx';

export type MapMode = 'whole' | 'near';

const BANDS: readonly [number, number, string, string?][] = [
  [1, 4, '#5f8f4e'],
  [5, 9, '#6f7a44', 'Moors'],
  [10, 19, '#8a7448', 'Outer lands'],
  [20, 24, '#4b6150', 'Dead Marshes'],
  [25, 26, '#6e3a2e'],
  [27, 28, '#c2562c'],
  [29, 30, '#6e3a2e'],
  [31, 35, '#46594a'],
  [36, 49, '#4f535e', 'Morannon'],
  [50, 99, '#555a66'],
  [100, 199, '#4c4466', 'Kennaquahir'],
  [200, 399, '#463f5c'],
  [400, 999, '#3a3a40', 'Ashen Mountains'],
  [1000, 1500, '#26262b', 'Walls of the Night'],
];
const BOUNDARIES = [5, 10, 20, 25, 27, 29, 31, 36, 50, 100, 200, 400, 1000];
const LARGE_RING_LABELS = new Set(['Dead Marshes', 'Morannon', 'Kennaquahir', 'Ashen Mountains', 'Walls of the Night']);
const SMALL_RING_LABELS = new Set(['Moors', 'Outer lands', 'Morannon', 'Kennaquahir', 'Ashen Mountains']);
const QUADRANT_BEARINGS = [242, 298, 118, 62];
const QUADRANT_LANDS: readonly [number, readonly string[]][] = [
  [3, ['South Gondor', 'Khand', 'Eriador', 'The Iron Hills']],
  [4, ['Far Harad', 'Near Harad', 'The Northern Waste', 'Rhun']],
  [7, ['Lebennin', 'The Emyn Muil', 'The Barrow-downs', 'The Brown Lands']],
  [14, ['Enedwaith', 'Dagorlad', 'The Weather Hills', 'Mirkwood']],
  [70, ['Umbar', 'Nurn', 'Angmar', 'The Grey Mountains']],
  [280, ['The Bay of Belfalas', 'The Haradwaith', 'The Grey Havens', 'Forodwaith']],
];

/**
 * The posts a Near me disc can show. The posts stop at the Point of No Return (n up to 99), so
 * however far out the character stands, this looks at fewer than 400 posts and keeps those
 * inside the disc.
 */
export function postsInDisc(cx: number, cy: number, span: number): Post[] {
  const out: Post[] = [];
  for (let n = 1; n * n * 100 < POINT_OF_NO_RETURN; n++) {
    const d = n * n * 100;
    for (const [sx, sy] of [[1, 1], [-1, 1], [1, -1], [-1, -1]] as const) {
      if (Math.hypot(sx * d - cx, sy * d - cy) <= span) out.push({ n, x: sx * d, y: sy * d });
    }
  }
  return out;
}

export interface MiddleEarthProps {
  frame: MapFrame & { span?: number };
  mode: MapMode;
  large: boolean;
  signposts: readonly Signpost[];
  trail: readonly TrailPoint[];
  known: boolean;
  x: number;
  y: number;
  target: { x: number; y: number } | null;
}

const fmt = (n: number) => n.toLocaleString();

export const MiddleEarthDrawing = memo(function MiddleEarthDrawing({ frame, mode, large, signposts, trail, known, x, y, target }: MiddleEarthProps) {
  const { size, R } = frame;
  const c = size / 2;
  const whole = mode === 'whole';
  const span = frame.span ?? 1;
  const scale = R / span;
  const [ox, oy] = whole ? [c, c] : frame.toScreen(0, 0);
  const ringRadius = (circle: number) => (whole ? circleEdgeRadius(circle, R) : 125 * Math.max(0, circle) * scale);
  const posts = whole ? postsWithin(large ? 40_000 : 14_400) : postsInDisc(x, y, span);
  const inDisc = (px: number, py: number) => Math.hypot(px - c, py - c) <= R;
  const labels = large ? LARGE_RING_LABELS : SMALL_RING_LABELS;
  const dot = known ? frame.dotAt(x, y) : null;
  const far = known && beyondTheMap(x, y);
  const clip = `me-clip-${size}`;
  return (
    <>
      <defs>
        <clipPath id={clip}>
          <circle cx={c} cy={c} r={R} />
        </clipPath>
      </defs>
      <circle cx={c} cy={c} r={R + 2} fill="#15171c" />
      <g clipPath={`url(#${clip})`}>
        {BANDS.slice()
          .reverse()
          .map(([, to, colour]) => (
            <circle key={to} cx={ox} cy={oy} r={Math.min(ringRadius(to), 1e7)} fill={colour} />
          ))}
        {BOUNDARIES.map((b) => (
          <circle key={b} cx={ox} cy={oy} r={Math.min(ringRadius(b - 1), 1e7)} fill="none" stroke="#111" strokeOpacity={0.55} strokeWidth={0.8} />
        ))}
        <line x1={ox - 2 * R} y1={oy} x2={ox + 2 * R} y2={oy} stroke="#fff" strokeOpacity={0.08} />
        <line x1={ox} y1={oy - 2 * R} x2={ox} y2={oy + 2 * R} stroke="#fff" strokeOpacity={0.08} />
        {whole &&
          BANDS.filter((b) => b[3] && labels.has(b[3])).map(([from, to, , label]) => {
            const [inner, outer] = bandRadii(from, to, R);
            return (
              <text key={label} x={c} y={c - (inner + outer) / 2 + 3} className="map-ring-label" textAnchor="middle">
                {label}
              </text>
            );
          })}
        {whole &&
          large &&
          QUADRANT_LANDS.flatMap(([circle, names]) =>
            names.map((name, q) => {
              const r = wholeRadiusOf(125 * (circle - 0.5), R);
              const b = (QUADRANT_BEARINGS[q] * Math.PI) / 180;
              return (
                <text key={name} x={c + r * Math.sin(b)} y={c - r * Math.cos(b)} className="map-land-label" textAnchor="middle">
                  {name}
                </text>
              );
            }),
          )}
        {posts.map((p) => {
          const [px, py] = frame.toScreen(p.x, p.y);
          return (
            <path key={`${p.x},${p.y}`} d={`M${px} ${py - 3.5}l3.5 3.5l-3.5 3.5l-3.5 -3.5z`} fill="#d9b45a" stroke="#3a2c10" strokeWidth={0.6}>
              <title>{`Trading post ${p.n} (${fmt(p.x)}, ${fmt(p.y)})`}</title>
            </path>
          );
        })}
        {inDisc(ox, oy) && (
          <text x={ox} y={oy + 5} textAnchor="middle" className="map-crown">
            ♛
          </text>
        )}
        {signposts.map((s) => {
          const [px, py] = frame.toScreen(s.x, s.y);
          if (!inDisc(px, py)) return null;
          return (
            <SignFlag key={String(s.id)} x={px} y={py} colour="#9cc9e8">
              <title>{`Signpost by ${s.author} at (${fmt(s.x)}, ${fmt(s.y)}): "${s.text}"`}</title>
            </SignFlag>
          );
        })}
        {trail.length >= 2 && (
          <polyline
            points={trail.map(([tx, ty]) => frame.dotAt(tx, ty).join(',')).join(' ')}
            fill="none"
            stroke="#8fc77a"
            strokeWidth={1.5}
            strokeDasharray="3 3"
            strokeOpacity={0.8}
          />
        )}
        {target && <TargetMark at={frame.toScreen(target.x, target.y)} from={dot} flag />}
      </g>
      <Vignette c={c} R={R} id={`me-vig-${size}`} />
      <CompassLetters c={c} R={R} />
      {far && !whole && (
        <text x={c} y={c - 6} textAnchor="middle" className="map-beyond">
          <tspan x={c}>Beyond the Point of No Return,</tspan>
          <tspan x={c} dy={16}>
            no map reaches this far
          </tspan>
        </text>
      )}
      {far && whole && dot && (
        <text x={dot[0] + (dot[0] < c ? 10 : -10)} y={dot[1] + 4} textAnchor={dot[0] < c ? 'start' : 'end'} className="map-beyond">
          beyond the map
        </text>
      )}
    </>
  );
});
