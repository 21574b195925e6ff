import { useState, type ReactNode } from 'react';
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

/** The wide layout's side panel: the small map, or the movement pad the player switched to. */
export function MapPanel({ move }: { move: ReactNode }) {
  const [choice, setChoice] = useState<MapChoice>(storedChoice);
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
      {choice === 'map' ? <MapView large={false} /> : move}
    </Panel>
  );
}
