// The realm's weather map, drawn by the late dialog layer (it is built with the kit).
import { memo, useEffect, useState } from 'react';
import { ModalFrame } from '../../screen/kit/ModalFrame.tsx';
import { useServices } from '../../screen/kit/services.tsx';
import { browserSkyDeps, watchSky, type SkyFetchDeps, type SkyReading } from './sky-fetch.ts';
import { useWeatherMapOpen, setWeatherMapOpen } from './weather-open.ts';
import {
  MAP_SIZE,
  capitalise,
  landPath,
  landTooltip,
  skyLand,
  skyLandLines,
  skySummary,
  weatherLands,
  weatherLook,
  type Sky,
  type WeatherLand,
} from './weather.ts';
import './weather-map.css';

const WAITING: Record<Exclude<SkyReading['status'], 'map'>, string> = {
  drawing: 'The map is being drawn…',
  failed: 'The map could not be fetched just now. Try again in a moment.',
  quiet: 'The realm is quiet: the map shows when the game is running.',
};

const landByName = new Map(weatherLands.map((l) => [l.name, l]));

function LandLabel({ land, sky }: { land: WeatherLand; sky: Sky }) {
  const { heroes, weather } = skyLand(sky, land.name);
  const look = weatherLook(weather);
  const thick = land.outer - land.inner >= 20;
  const { x, y } = land.label;
  const text = heroes > 0 ? `${look.icon} ${heroes}` : look.icon;
  return (
    <g className="weather-label" aria-hidden="true">
      <text x={x} y={thick ? y - 2 : y + 4 + 10} fontSize={thick ? 16 : 10} fill="#f3e9cf" textAnchor="middle">
        {text}
      </text>
      {thick && land.quadrant >= 0 && (
        <text x={x} y={y + 12} fontSize={10} fill="#e8dcc0" textAnchor="middle">
          {capitalise(land.name)}
        </text>
      )}
    </g>
  );
}

type Hover = { text: string; x: number; y: number } | null;

export function RealmMap({ sky }: { sky: Sky }) {
  const [hover, setHover] = useState<Hover>(null);
  return (
    <div className="weather-map-box" onMouseLeave={() => setHover(null)}>
      <MapDrawing sky={sky} onHover={setHover} />
      {hover && (
        <div className="weather-tip" role="tooltip" style={{ left: hover.x + 12, top: hover.y + 12 }}>
          {hover.text}
        </div>
      )}
    </div>
  );
}

// The drawing is redrawn only for a new sky, never for the pointer moving over it.
const MapDrawing = memo(function MapDrawing({ sky, onHover }: { sky: Sky; onHover: (hover: Hover) => void }) {
  const shadowLand = sky.shadow ? landByName.get(sky.shadow.land) : undefined;
  const starLand = sky.star ? landByName.get(sky.star) : undefined;
  return (
      <svg className="weather-map" viewBox={`0 0 ${MAP_SIZE} ${MAP_SIZE}`} role="img" aria-label="The realm map">
        {weatherLands.map((land) => {
          const tip = landTooltip(land, sky);
          return (
            <path
              key={land.name}
              d={landPath(land)}
              fillRule="evenodd"
              fill={weatherLook(skyLand(sky, land.name).weather).fill}
              stroke="rgba(217,176,77,0.35)"
              strokeWidth={1}
              data-land={land.name}
              onMouseMove={(e) => {
                const box = (e.currentTarget.ownerSVGElement?.parentElement ?? e.currentTarget).getBoundingClientRect();
                onHover({ text: tip, x: e.clientX - box.left, y: e.clientY - box.top });
              }}
            >
              <title>{tip}</title>
            </path>
          );
        })}
        {weatherLands.map((land) => (
          <LandLabel key={land.name} land={land} sky={sky} />
        ))}
        {shadowLand && (
          <text x={shadowLand.label.x + 14} y={shadowLand.label.y - 14} fontSize={18} textAnchor="middle" aria-hidden="true">
            🐉
          </text>
        )}
        {starLand && (
          <text x={starLand.label.x - 14} y={starLand.label.y - 14} fontSize={16} textAnchor="middle" aria-hidden="true">
            ⭐
          </text>
        )}
        {(
          [
            ['N', 400, 12],
            ['E', 788, 404],
            ['S', 400, 798],
            ['W', 12, 404],
          ] as const
        ).map(([letter, x, y]) => (
          <text key={letter} x={x} y={y} fill="#d9b04d" fontSize={14} fontWeight="bold" textAnchor="middle" dominantBaseline="middle">
            {letter}
          </text>
        ))}
      </svg>
  );
});

export function WeatherMapBody({ reading }: { reading: SkyReading }) {
  if (reading.status !== 'map' || !reading.sky) return <p className="weather-waiting">{WAITING[reading.status === 'map' ? 'drawing' : reading.status]}</p>;
  const sky = reading.sky;
  return (
    <div className="weather-body">
      <RealmMap sky={sky} />
      <p className="weather-summary">{skySummary(sky)}</p>
      <ul className="weather-lands">
        {skyLandLines(sky).map((line, i) => (
          <li key={i}>{line}</li>
        ))}
      </ul>
      <p className="weather-note">Hover a land to see its weather. /weather tells you what the sky over you does.</p>
    </div>
  );
}

/** Reads the sky while mounted; each mounting starts afresh with "being drawn". */
export function useSkyReading(origin: string, deps?: SkyFetchDeps): SkyReading {
  const [reading, setReading] = useState<SkyReading>({ status: 'drawing', sky: null });
  useEffect(() => watchSky(origin, deps ?? browserSkyDeps(), setReading), [origin, deps]);
  return reading;
}

function OpenWeatherMap({ legacy }: { legacy: boolean }) {
  const { siteOrigin } = useServices();
  const reading = useSkyReading(siteOrigin);
  return (
    <ModalFrame
      isOpen
      onClose={() => setWeatherMapOpen(false)}
      title="The Realm's Weather"
      size="3xl"
      scrollBehavior="inside"
      contentProps={{ className: `modal-frame weather-dialog${legacy ? ' weather-legacy' : ''}`, 'data-testid': 'weather-map' }}
      // The map and the list of lands scroll, and nothing in them takes focus: without a tab stop
      // of its own the body could not be scrolled from the keyboard.
      bodyProps={{ tabIndex: 0 }}
    >
      <WeatherMapBody reading={reading} />
    </ModalFrame>
  );
}

export function WeatherMapDialog({ legacy = false }: { legacy?: boolean }) {
  const open = useWeatherMapOpen();
  return open ? <OpenWeatherMap legacy={legacy} /> : null;
}
