import { useEffect, useState, type ReactNode } from 'react';
import { afterFirstPaint } from '../../link/index.ts';
import { Panel } from '../../screen/kit/Panel.tsx';
import { MapView } from './MapView.tsx';
import { openFullMap } from './open-full-map.ts';

export const MAP_VIEW_KEY = 'talvane.mapView';

type MapChoice = 'map' | 'move';

function storedChoice(): MapChoice {
  try {
    return globalThis.localStorage?.getItem(MAP_VIEW_KEY) === 'move' ? 'move' : 'map';
  } catch {
    return 'map';
  }
}

function storeChoice(choice: MapChoice): void {
  try {
    globalThis.localStorage?.setItem(MAP_VIEW_KEY, choice);
  } catch {
    // The choice then lasts only this session.
  }
}

/**
 * True once the first frame is painted: the map's drawing is not needed for the first picture of
 * the screen (nobody is in the realm yet). It waits as long as the first-paint report does; one
 * frame would let the drawing land in the very frame the player is waiting for.
 */
function useAfterFirstFrame(): boolean {
  const [ready, setReady] = useState(false);
  useEffect(() => afterFirstPaint(() => setReady(true)), []);
  return ready;
}

/** The wide layout's side panel: the small map, or the movement pad the player switched to. */
export function MapPanel({ move }: { move: ReactNode }) {
  const [choice, setChoice] = useState<MapChoice>(storedChoice);
  const ready = useAfterFirstFrame();
  const choose = (next: MapChoice) => {
    setChoice(next);
    storeChoice(next);
  };
  const toggles = (
    <span className="map-toggles">
      {(['map', 'move'] as const).map((c) => (
        <button key={c} type="button" className={`map-toggle${choice === c ? ' map-toggle-on' : ''}`} aria-pressed={choice === c} onClick={() => choose(c)}>
          {c === 'map' ? 'Map' : 'Move'}
        </button>
      ))}
      <button type="button" className="map-toggle" aria-label="Open the full map" title="Full map" onClick={openFullMap}>
        ⤢
      </button>
    </span>
  );
  return (
    <Panel title={choice === 'map' ? 'Map' : 'Move'} icon={choice === 'map' ? 'ra-compass' : 'ra-footprint'} right={toggles} className="modern-move modern-map">
      {choice !== 'map' ? (
        move
      ) : ready ? (
        <MapView large={false} />
      ) : (
        // Holds the map's room so nothing moves when it is drawn.
        <div className="map-view map-small" aria-hidden="true">
          <div className="map-modes map-room" />
          <div className="map-square" />
        </div>
      )}
    </Panel>
  );
}
