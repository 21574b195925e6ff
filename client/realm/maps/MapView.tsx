// One map of the character's region, with its tooltip, target panel and "You are in" line.
// Plain SVG and elements: it sits in the side panel on the first frame.
import { useEffect, useMemo, useRef, useState, type PointerEvent } from 'react';
import { useDispatch, useSelector } from 'react-redux';
import type { ClientState } from '../../state/index.ts';
import { useServices } from '../../screen/kit/services.tsx';
import { LARGE_MAP, SMALL_MAP, nearMeFrame, subRealmFrame, wholeRealmFrame, type MapFrame } from './frame.ts';
import { MiddleEarthDrawing, type MapMode } from './MiddleEarthDrawing.tsx';
import { SubRealmDrawing } from './SubRealmDrawing.tsx';
import { accentedPlaceName, circleOf, isleAt, nearestPost, placeOf, regionHeadings, regionNames, voyagePlace, type RegionNumber } from './places.ts';
import { useMapPosition } from './position.ts';
import { extendTrail, readTrail, writeTrail, type TrailPoint } from './trail.ts';
import { NO_MOVE_TO, walkThere } from './walk.ts';
import { CharacterDot } from './marks.tsx';
import { MapTip, type MapTipHandle } from './MapTip.tsx';
import './maps.css';

const selectSignposts = (s: ClientState) => s.signposts;
const selectButtons = (s: ClientState) => s.buttons;

// One formatter for the page: a pointer sweep formats a few numbers on every move, and each
// toLocaleString call builds its formatter afresh.
let numbers: Intl.NumberFormat | undefined;
const fmt = (n: number) => (numbers ??= new Intl.NumberFormat()).format(Math.round(n));
const coords = (x: number, y: number) => `(${fmt(x)}, ${fmt(y)})`;

const session = (): Storage | undefined => {
  try {
    return globalThis.sessionStorage;
  } catch {
    return undefined;
  }
};

let sharedTrail: readonly TrailPoint[] | null = null;

/** The Middle-earth trail: only positions in region 0 join it, so sub-realm points never do. */
function useTrail(region: RegionNumber, known: boolean, x: number, y: number): readonly TrailPoint[] {
  const [trail, setTrail] = useState<readonly TrailPoint[]>(() => (sharedTrail ??= readTrail(session())));
  useEffect(() => {
    const current = sharedTrail ?? readTrail(session());
    if (!known || region !== 0) {
      if (current !== trail) setTrail(current);
      return;
    }
    const next = extendTrail(current, x, y);
    if (next !== current) writeTrail(session(), next);
    sharedTrail = next;
    if (next !== trail) setTrail(next);
  }, [known, region, x, y, trail]);
  return trail;
}

/** Forgets the trail the page holds (tests start each case from storage). */
export function resetTrailCache(): void {
  sharedTrail = null;
}

export function mapLabel(region: RegionNumber, known: boolean, place: string, x: number, y: number): string {
  const head = region === 0 ? 'Realm map.' : `Map of ${['', 'Tol Eressea', 'Valinor', 'Cair Andros', 'Tolfalas', 'the Sea of Rhûn', 'the Isles of the West', 'drowned Númenor'][region]}.`;
  return known ? `${head} You are in ${place} at ${fmt(x)}, ${fmt(y)}` : head;
}

export function MapView({ large }: { large: boolean }) {
  const pos = useMapPosition();
  const { region, known, x, y } = pos;
  const signposts = useSelector(selectSignposts);
  const buttons = useSelector(selectButtons);
  const dispatch = useDispatch();
  const { sendAnswer } = useServices();
  const [mode, setMode] = useState<MapMode>('whole');
  const [target, setTarget] = useState<{ x: number; y: number } | null>(null);
  // The tooltip keeps its own state: a pointer move redraws it alone, never the map under it.
  const tipRef = useRef<MapTipHandle>(null);
  const setTip: MapTipHandle['show'] = (tip) => tipRef.current?.show(tip);
  const [message, setMessage] = useState('');
  const svgRef = useRef<SVGSVGElement>(null);
  const trail = useTrail(region, known, x, y);
  const size = large ? LARGE_MAP : SMALL_MAP;
  const near = region === 0 && mode === 'near' && known;
  // A new region is a new map: its target and mode do not carry over.
  useEffect(() => {
    setTarget(null);
    setMode('whole');
    setMessage('');
  }, [region]);

  const frame: MapFrame = useMemo(() => {
    if (region !== 0) return subRealmFrame(region, size, large, known ? { x, y } : undefined);
    return near ? nearMeFrame(size, large, x, y) : wholeRealmFrame(size, large);
  }, [region, size, large, near, known, x, y]);

  // Where each signpost stands on this map, worked out once per map rather than on every move.
  const signsOnScreen = useMemo(
    () => (region === 0 ? signposts.map((s) => ({ at: frame.toScreen(s.x, s.y), text: `⚑ ${s.author}: "${s.text}"` })) : []),
    [region, signposts, frame],
  );

  const ownIsle = region === 6 && known ? isleAt(x, y) : undefined;
  const nameAt = (wx: number, wy: number) => {
    if (region === 6) return voyagePlace(wx, wy, ownIsle);
    return { name: placeOf(region, wx, wy), onVoyage: true };
  };

  const local = (e: PointerEvent<SVGSVGElement>): [number, number] | null => {
    const box = svgRef.current?.getBoundingClientRect();
    if (!box || box.width === 0) return null;
    return [((e.clientX - box.left) / box.width) * size, ((e.clientY - box.top) / box.height) * size];
  };

  const onMove = (e: PointerEvent<SVGSVGElement>) => {
    const p = local(e);
    if (!p || !frame.pickable(p[0], p[1])) {
      setTip(null);
      return;
    }
    const [wx, wy] = frame.toWorld(p[0], p[1]);
    const { name } = nameAt(wx, wy);
    const circle = region === 0 || region === 1 ? ` · circle ${circleOf(wx, wy)}` : '';
    const lines = [accentedPlaceName(name), `${coords(wx, wy)}${circle}`];
    let sign: string | undefined;
    if (region === 0) {
      const post = nearestPost(wx, wy);
      lines.push(`Nearest post: ${post.n} at ${coords(post.x, post.y)}`);
      const reach = large ? 10 : 8;
      let best = reach;
      for (const s of signsOnScreen) {
        const d = Math.hypot(s.at[0] - p[0], s.at[1] - p[1]);
        if (d <= best) {
          best = d;
          sign = s.text;
        }
      }
    }
    setTip({ px: p[0], py: p[1], lines, sign });
  };

  const onClick = (e: PointerEvent<SVGSVGElement>) => {
    const p = local(e);
    if (!p) return;
    if (!frame.pickable(p[0], p[1])) {
      if (region === 0) setTarget(null);
      return;
    }
    const [wx, wy] = frame.toWorld(p[0], p[1]);
    if (region === 6 && !nameAt(wx, wy).onVoyage) {
      setTarget(null);
      return;
    }
    setTarget({ x: Math.round(wx), y: Math.round(wy) });
    setMessage('');
  };

  const walk = () => {
    if (!target) return;
    if (walkThere(buttons, target, { dispatch, sendAnswer })) setTarget(null);
    else setMessage(NO_MOVE_TO);
  };

  const label = mapLabel(region, known, pos.place, x, y);

  return (
    <div className={`map-view ${large ? 'map-large' : 'map-small'}`}>
      {region === 0 ? (
        <div className="map-modes" role="group" aria-label="Map mode">
          <button type="button" className={`map-pill${mode === 'whole' ? ' map-pill-on' : ''}`} aria-pressed={mode === 'whole'} onClick={() => setMode('whole')}>
            Whole realm
          </button>
          <button
            type="button"
            className={`map-pill${mode === 'near' ? ' map-pill-on' : ''}`}
            aria-pressed={mode === 'near'}
            disabled={!known}
            onClick={() => setMode('near')}
          >
            Near me
          </button>
        </div>
      ) : (
        <div className="map-heading">{regionHeadings[region]}</div>
      )}
      <div className="map-square">
        <svg
          ref={svgRef}
          viewBox={`0 0 ${size} ${size}`}
          role="img"
          aria-label={label}
          className="map-svg"
          onPointerMove={onMove}
          onPointerDown={onMove}
          onPointerLeave={() => setTip(null)}
          onClick={onClick}
        >
          {region === 0 ? (
            <MiddleEarthDrawing
              frame={frame}
              mode={near ? 'near' : 'whole'}
              large={large}
              signposts={signposts}
              trail={trail}
              known={known}
              x={x}
              y={y}
              target={target}
            />
          ) : (
            <SubRealmDrawing region={region} frame={frame as ReturnType<typeof subRealmFrame>} large={large} known={known} x={x} y={y} target={target} />
          )}
        </svg>
        {/* The pulsing dot has its own small picture, so its animation never repaints the map. */}
        {known && (
          <svg viewBox={`0 0 ${size} ${size}`} className="map-overlay" aria-hidden="true">
            <CharacterDot at={frame.dotAt(x, y)} large={large} />
          </svg>
        )}
        <MapTip ref={tipRef} size={size} />
      </div>
      {target && (
        <div className="map-target-panel">
          <span className="map-target-name">
            {accentedPlaceName(nameAt(target.x, target.y).name)} {coords(target.x, target.y)}
            {known && ` · about ${fmt(Math.hypot(target.x - x, target.y - y))} steps`}
          </span>
          <button type="button" className="map-small-btn" aria-label="Drop the target" onClick={() => setTarget(null)}>
            ✕
          </button>
          <button type="button" className="map-walk" onClick={walk}>
            {region === 5 ? 'Row there' : 'Walk there'}
          </button>
        </div>
      )}
      {message && <div className="map-message">{message}</div>}
      {known && (
        <div className="map-here">
          <span className="map-here-dot">●</span> You are in {pos.place} {coords(x, y)}
          {(region === 0 || region === 1) && ` · circle ${circleOf(x, y)}`}
        </div>
      )}
    </div>
  );
}

export function mapTitle(region: RegionNumber): string {
  return region === 0 ? 'The realm' : regionNames[region];
}
