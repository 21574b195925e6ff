import { memo, type ReactNode } from 'react';
import type { SubRealmFrame } from './frame.ts';
import { accentedPlaceName, isleAt, isles, placeTable, QUADRANT_NAMES_ERESSEA, type Place, type RegionNumber } from './places.ts';
import { CompassLetters, TargetMark, Vignette } from './marks.tsx';

type SubRegion = Exclude<RegionNumber, 0>;

export interface SubRealmProps {
  region: SubRegion;
  frame: SubRealmFrame;
  large: boolean;
  known: boolean;
  x: number;
  y: number;
  target: { x: number; y: number } | null;
}

const PLACE_COLOURS: Record<SubRegion, string> = {
  1: '#e9dfb8',
  2: '#d6c98f',
  3: '#b98b5a',
  4: '#c9a86a',
  5: '#9c8b6a',
  6: '#8a9a7a',
  7: '#7fa6b8',
};
const ISLE_COLOURS = ['#6c7a5a', '#7a6a58', '#4e6a4a'];
const RHUN_ISLE_COLOURS = ['#a8a070', '#7f8a6a', '#8c8c88', '#a08a5a', '#6e6660', '#88806a', '#7a8a6a'];

function ellipseOf(frame: SubRealmFrame, a: number, b: number, k = 1) {
  const [cx, cy] = frame.toScreen(0, 0);
  return { cx, cy, rx: a * frame.sx * k, ry: b * frame.sy * k };
}

/** An irregular blob round a centre, the same each time for the same seed. */
function blob(cx: number, cy: number, r: number, seed: number): string {
  const points: string[] = [];
  for (let i = 0; i < 12; i++) {
    const a = (i / 12) * Math.PI * 2;
    const wobble = 0.82 + 0.18 * Math.abs(Math.sin(seed * 7.3 + i * 2.1));
    points.push(`${(cx + Math.cos(a) * r * wobble).toFixed(1)},${(cy + Math.sin(a) * r * wobble).toFixed(1)}`);
  }
  return `M${points.join('L')}Z`;
}

function PlaceMark({ place, frame, large, region, faded }: { place: Place; frame: SubRealmFrame; large: boolean; region: SubRegion; faded?: boolean }) {
  const [px, py] = frame.toScreen(place.x, place.y);
  const rx = Math.max(2.5, place.r * frame.sx);
  const ry = Math.max(2.5, place.r * frame.sy);
  const named = region !== 1 || large;
  const text = accentedPlaceName(large ? place.name : (place.short ?? place.name));
  const dx = place.label === 'right' ? rx + 4 : 0;
  const dy = place.label === 'above' ? -ry - 4 : place.label === 'below' ? ry + 11 : 4;
  return (
    <g opacity={faded ? 0.4 : 1}>
      {region === 1 ? (
        <circle cx={px} cy={py} r={2.5} fill={PLACE_COLOURS[region]} stroke="#222" strokeWidth={0.6} />
      ) : (
        <ellipse cx={px} cy={py} rx={rx} ry={ry} fill={PLACE_COLOURS[region]} fillOpacity={0.7} stroke="#1b1b1b" strokeWidth={0.7} />
      )}
      {named && (
        <text x={px + dx} y={py + dy} textAnchor={place.label === 'right' ? 'start' : 'middle'} className="map-place-label">
          {text}
        </text>
      )}
    </g>
  );
}

function land(region: SubRegion, frame: SubRealmFrame, large: boolean, ownIsle: number | undefined): ReactNode {
  const { size, R } = frame;
  const c = size / 2;
  const scale = frame.sx;
  switch (region) {
    case 1: {
      const inner = Math.max(2 * 125 * scale, large ? 20 : 13);
      const outer = 25 * 125 * scale;
      const colours = ['#6f8a4e', '#3f7f7a', '#2f5a37', '#7d7a6a'];
      // Quadrant q: x side (0 west, 1 east) and y side (0 south, 2 north); screen y runs down.
      const quarter = (q: number) => {
        const east = q % 2 === 1;
        const north = q >= 2;
        const a0 = east ? (north ? -90 : 0) : north ? 180 : 90;
        const rad = (d: number) => (d * Math.PI) / 180;
        const p = (r: number, d: number) => `${c + r * Math.cos(rad(d))},${c + r * Math.sin(rad(d))}`;
        return `M${p(inner, a0)}L${p(outer, a0)}A${outer},${outer} 0 0 1 ${p(outer, a0 + 90)}L${p(inner, a0 + 90)}A${inner},${inner} 0 0 0 ${p(inner, a0)}Z`;
      };
      const short = ['Western Shore', 'The Bay', 'The Woods', 'The Tower'];
      return (
        <>
          <circle cx={c} cy={c} r={R} fill="#23476b" />
          <circle cx={c} cy={c} r={0.84 * R} fill="#d8c58e" />
          {[0, 1, 2, 3].map((q) => (
            <path key={q} d={quarter(q)} fill={colours[q]} />
          ))}
          {[0, 1, 2, 3].map((q) => {
            const mid = (inner + outer) / 2;
            const xs = q % 2 === 1 ? 1 : -1;
            const ys = q >= 2 ? -1 : 1;
            return (
              <text key={q} x={c + xs * mid * 0.7} y={c + ys * mid * 0.7} textAnchor="middle" className="map-region-label">
                {large ? accentedPlaceName(QUADRANT_NAMES_ERESSEA[q]) : short[q]}
              </text>
            );
          })}
          <circle cx={c} cy={c} r={inner} fill="#efe6c8" />
          <text x={c} y={c + 4} textAnchor="middle" className="map-place-label map-dark">
            {large ? 'Avallónë' : '⚓'}
          </text>
          {large && (
            <>
              <text x={c - R + 14} y={c} className="map-region-label" transform={`rotate(-90 ${c - R + 14} ${c})`} textAnchor="middle">
                ↑ Valinor
              </text>
              <text x={c} y={c - 0.9 * R} textAnchor="middle" className="map-region-label">
                the Shores
              </text>
            </>
          )}
        </>
      );
    }
    case 2: {
      const landR = 0.92 * R;
      const [wx] = frame.toScreen(-2600, 0);
      const [ex] = frame.toScreen(1200, 0);
      const [ezx, ezy] = frame.toScreen(-550, 0);
      return (
        <>
          <defs>
            <clipPath id={`valinor-${size}`}>
              <circle cx={c} cy={c} r={landR} />
            </clipPath>
            <radialGradient id={`ezellohar-${size}`}>
              <stop offset="0" stopColor="#ffe9a0" stopOpacity={0.8} />
              <stop offset="1" stopColor="#ffe9a0" stopOpacity={0} />
            </radialGradient>
          </defs>
          <circle cx={c} cy={c} r={R} fill="#1f4a6e" />
          <g clipPath={`url(#valinor-${size})`}>
            <rect x={0} y={0} width={size} height={size} fill="#5d8a4a" />
            <rect x={0} y={0} width={wx} height={size} fill="#d9c48a" />
            <rect x={ex} y={0} width={size - ex} height={size} fill="#7b7d82" />
            {large &&
              Array.from({ length: 9 }, (_, i) => {
                const py = c - landR + ((i + 0.5) / 9) * 2 * landR;
                const px = ex + (size - ex) * 0.25;
                const [wx2, wy] = frame.toWorld(px, py);
                // A peak on top of a place would hide it.
                if (placeTable[2].some((p) => Math.hypot(wx2 - p.x, wy - p.y) < p.r + 120)) return null;
                return <path key={i} d={`M${px - 9} ${py + 8}L${px} ${py - 10}L${px + 9} ${py + 8}Z`} fill="#9a9ca2" stroke="#54565c" />;
              })}
          </g>
          <circle cx={ezx} cy={ezy} r={2.2 * 200 * scale} fill={`url(#ezellohar-${size})`} />
          {large && (
            <>
              <text x={(wx + c - landR) / 2 + 4} y={c} className="map-region-label" textAnchor="middle" transform={`rotate(-90 ${(wx + c - landR) / 2 + 4} ${c})`}>
                the Shores of the Outer Sea
              </text>
              <text x={c - 40} y={c - landR * 0.55} className="map-region-label" textAnchor="middle">
                The Fields of Valinor
              </text>
              <text x={ex + 30} y={c - landR * 0.7} className="map-region-label" textAnchor="middle">
                The Pelori
              </text>
              <text x={c + R - 8} y={c + R - 4} className="map-region-label" textAnchor="end">
                Tol Eressëa →
              </text>
            </>
          )}
        </>
      );
    }
    case 3: {
      const isle = ellipseOf(frame, 15, 60);
      const core = ellipseOf(frame, 15, 60, Math.sqrt(0.8));
      const riverHalf = 22 * frame.sx;
      const [, wallY] = frame.toScreen(0, 30);
      const [gx, gy] = frame.toScreen(0, 10);
      const [qx, qy] = frame.toScreen(-8, -45);
      const n = large ? 9 : 5;
      return (
        <>
          <circle cx={c} cy={c} r={R} fill="#4f7a3e" />
          <rect x={c - riverHalf} y={0} width={2 * riverHalf} height={size} fill="#3b6f96" />
          {[0.2, 0.4, 0.6, 0.8].map((f) => (
            <path key={f} d={`M${c - riverHalf * 0.6} ${size * f}q${riverHalf * 0.3} -4 ${riverHalf * 0.6} 0`} stroke="#9cc4e0" fill="none" strokeOpacity={0.6} />
          ))}
          <ellipse {...isle} fill="#d1bb85" />
          <ellipse {...core} fill="#6a9a4c" />
          <line x1={c - isle.rx} y1={wallY} x2={c + isle.rx} y2={wallY} stroke="#555" strokeWidth={3} />
          {Array.from({ length: n }, (_, i) => (
            <rect key={i} x={c - isle.rx + ((i + 0.5) / n) * 2 * isle.rx - 1.5} y={wallY - 5} width={3} height={3} fill="#555" />
          ))}
          <rect x={gx - 4} y={gy - 4} width={8} height={8} fill="#7a5a3a" stroke="#222" />
          <line x1={qx} y1={qy} x2={c - riverHalf - 4} y2={qy} stroke="#eee" strokeDasharray="4 3" />
          {large && (
            <>
              <text x={c - riverHalf - 40} y={40} className="map-region-label" textAnchor="middle">Anórien</text>
              <text x={c + riverHalf + 40} y={40} className="map-region-label" textAnchor="middle">Ithilien</text>
              <text x={c + riverHalf - 6} y={size - 60} className="map-region-label" textAnchor="end">the Anduin</text>
              <text x={(qx + c - riverHalf) / 2} y={qy - 6} className="map-region-label" textAnchor="middle">the ferry</text>
            </>
          )}
        </>
      );
    }
    case 4: {
      const isle = ellipseOf(frame, 40, 30);
      const core = ellipseOf(frame, 40, 30, Math.sqrt(0.8));
      const [lx, ly] = frame.toScreen(0, 24);
      return (
        <>
          <circle cx={c} cy={c} r={R} fill="#24557a" />
          {Array.from({ length: 10 }, (_, i) => (
            <path key={i} d={`M${c + Math.cos(i) * R * 0.85} ${c + Math.sin(i * 1.7) * R * 0.85}q4 -3 8 0`} stroke="#8fb8d8" fill="none" />
          ))}
          <ellipse {...isle} rx={isle.rx + 5} ry={isle.ry + 5} fill="none" stroke="#d7ecf5" strokeWidth={3} strokeOpacity={0.6} />
          <ellipse {...isle} fill="#d6c08a" />
          <ellipse {...core} fill="#5e8c48" />
          <line x1={lx} y1={ly} x2={lx} y2={c - R + 12} stroke="#eee" strokeDasharray="4 3" />
          <path d={`M${lx - 8} ${c - R + 14}h16l-3 5h-10z`} fill="#6b4a2a" />
          {large && (
            <>
              <path d={`M${c - 60} ${c + R * 0.82}h22l-4 6h-14z M${c + 40} ${c + R * 0.86}h22l-4 6h-14z`} fill="#111" />
              <text x={lx + 12} y={c - R + 40} className="map-region-label">↑ Dol Amroth</text>
              <text x={lx + 12} y={c - R + 56} className="map-region-label">the ship of Dol Amroth</text>
              <text x={c} y={c + R * 0.76} textAnchor="middle" className="map-region-label">BAY OF BELFALAS</text>
              <text x={c} y={c + R * 0.93} textAnchor="middle" className="map-region-label">black ships of Umbar</text>
            </>
          )}
        </>
      );
    }
    case 5: {
      const sea = ellipseOf(frame, 60, 40);
      const water = ellipseOf(frame, 60, 40, 0.93);
      return (
        <>
          <defs>
            <linearGradient id={`rhun-${size}`} x1="1" x2="0">
              <stop offset="0" stopColor="#9aa65a" />
              <stop offset="1" stopColor="#6e7a44" />
            </linearGradient>
          </defs>
          <circle cx={c} cy={c} r={R} fill={`url(#rhun-${size})`} />
          <path d={`M${c - R * 0.7} ${c - R * 0.7}Q${c - R * 0.6} ${c - R * 0.3} ${c - sea.rx * 0.9} ${c - 6}`} stroke="#4a86b0" strokeWidth={4} fill="none" />
          <ellipse {...sea} fill="#cdb983" />
          <ellipse {...water} fill="#3d79a6" />
          {placeTable[5].map((pl, i) => {
            const [px, py] = frame.toScreen(pl.x, pl.y);
            return <path key={pl.name} d={blob(px, py, pl.r * frame.sx * 1.25, i + 1)} fill={RHUN_ISLE_COLOURS[i]} stroke="#2b2b20" strokeWidth={0.6} />;
          })}
          {large && (
            <>
              <text x={c - R * 0.62} y={c - R * 0.76} className="map-region-label">↖ the river, to the post</text>
              <text x={c + R * 0.95} y={c - R * 0.3} textAnchor="end" className="map-region-label">the sunrise →</text>
              <text x={c} y={c + sea.ry * 0.55} textAnchor="middle" className="map-region-label">SEA OF RHÛN</text>
              <text x={c} y={c + R * 0.85} textAnchor="middle" className="map-region-label">the grass of Rhûn</text>
            </>
          )}
        </>
      );
    }
    case 6: {
      const sea = ellipseOf(frame, 70, 40);
      return (
        <>
          <defs>
            <linearGradient id={`west-${size}`} x1="0" x2="1">
              <stop offset="0" stopColor="#b5603a" stopOpacity={0.55} />
              <stop offset="0.5" stopColor="#0f2236" stopOpacity={0} />
            </linearGradient>
          </defs>
          <circle cx={c} cy={c} r={R} fill="#0f2236" />
          <ellipse {...sea} fill="#173452" />
          <circle cx={c} cy={c} r={R} fill={`url(#west-${size})`} />
          {isles.map((it, i) => {
            const [px, py] = frame.toScreen(it.x, it.y);
            const other = ownIsle !== undefined && ownIsle !== i;
            return (
              <g key={it.name} opacity={other ? 0.4 : 1}>
                <path d={blob(px, py, it.r * frame.sx, i + 3)} fill={ISLE_COLOURS[i]} stroke="#c8b98a" strokeWidth={0.8} />
                {other && (
                  <text x={px} y={py - it.r * frame.sy - 4} textAnchor="middle" className="map-place-label">
                    {`${it.name.toUpperCase()} · another week`}
                  </text>
                )}
              </g>
            );
          })}
          {large && (
            <>
              <text x={c} y={c - R * 0.82} textAnchor="middle" className="map-region-label">DROWNED BELERIAND</text>
              <text x={c + R * 0.8} y={c + R * 0.5} textAnchor="end" className="map-region-label">the Gulf of Lhûn →</text>
              <text x={c - R * 0.8} y={c + R * 0.5} className="map-region-label">← the West</text>
            </>
          )}
        </>
      );
    }
    default: {
      const deep = ellipseOf(frame, 40, 30);
      const star = Array.from({ length: 10 }, (_, i) => {
        const a = (i / 10) * Math.PI * 2 - Math.PI / 2;
        const r = (i % 2 ? 0.45 : 1) * deep.ry * 0.9;
        return `${c + Math.cos(a) * r * 1.2},${c + Math.sin(a) * r}`;
      }).join(' ');
      const [peakX, peakY] = frame.toScreen(0, 0);
      return (
        <>
          <defs>
            <linearGradient id={`deep-${size}`} x1="0" x2="0" y1="0" y2="1">
              <stop offset="0" stopColor="#3e7c99" />
              <stop offset="1" stopColor="#0b2233" />
            </linearGradient>
          </defs>
          <circle cx={c} cy={c} r={R} fill="#081722" />
          <ellipse {...deep} fill={`url(#deep-${size})`} />
          <polygon points={star} fill="none" stroke="#9fc3d4" strokeOpacity={0.6} strokeDasharray="5 3" />
          <circle cx={peakX} cy={peakY} r={14} fill="none" stroke="#cfe3ec" strokeDasharray="3 3" />
          {[0.3, 0.5, 0.7].map((f, i) => (
            <circle key={f} cx={c + (i - 1) * deep.rx * 0.5} cy={c + deep.ry * f} r={2} fill="none" stroke="#cfe3ec" strokeOpacity={0.6} />
          ))}
          {large && (
            <>
              <text x={c + R * 0.95} y={c - R * 0.6} textAnchor="end" className="map-region-label">Middle-earth, far off →</text>
              <text x={c - R * 0.95} y={c + R * 0.6} className="map-region-label">← the Straight Road, hidden</text>
              <text x={c} y={c + R * 0.88} textAnchor="middle" className="map-region-label">ATALANTË, THE DOWNFALLEN</text>
            </>
          )}
        </>
      );
    }
  }
}

export const SubRealmDrawing = memo(function SubRealmDrawing({ region, frame, large, known, x, y, target }: SubRealmProps) {
  const { size, R } = frame;
  const c = size / 2;
  const ownIsle = region === 6 && known ? isleAt(x, y) : undefined;
  const places = placeTable[region].filter((p) => ownIsle === undefined || p.isle === ownIsle);
  const dot = known ? frame.dotAt(x, y) : null;
  const clip = `sub-clip-${size}`;
  return (
    <>
      <defs>
        <clipPath id={clip}>
          <circle cx={c} cy={c} r={R} />
        </clipPath>
      </defs>
      <circle cx={c} cy={c} r={R + 4} fill="#0c0d10" />
      <g clipPath={`url(#${clip})`}>
        {land(region, frame, large, ownIsle)}
        {places.map((p) => (
          <PlaceMark key={p.name} place={p} frame={frame} large={large} region={region} />
        ))}
        {target && <TargetMark at={frame.toScreen(target.x, target.y)} from={dot} flag={false} />}
      </g>
      <Vignette c={c} R={R} id={`sub-vig-${size}`} />
      <CompassLetters c={c} R={R} />
    </>
  );
});
