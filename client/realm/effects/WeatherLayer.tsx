import { useEffect, useRef } from 'react';
import { useSelector } from 'react-redux';
import type { ClientState } from '../../state/index.ts';
import { EffectsLayer } from './layer.ts';
import './effects.css';

const selectWeather = (s: ClientState) => s.season.weather;
const selectFx = (s: ClientState) => s.season.fx;
const selectWeatherOn = (s: ClientState) => s.settings.weather !== false;
const selectFlashesOn = (s: ClientState) => s.settings.flashes !== false;

/**
 * The realm's weather and effects over every style. Plain elements only: it is on the first
 * frame, before the component kit loads. It takes no pointer input and is hidden from assistive
 * technology.
 */
export function WeatherLayer() {
  const weather = useSelector(selectWeather);
  const fx = useSelector(selectFx);
  const weatherOn = useSelector(selectWeatherOn);
  const flashesOn = useSelector(selectFlashesOn);
  const place = useRef<HTMLDivElement>(null);
  const layer = useRef<EffectsLayer | null>(null);

  useEffect(() => {
    if (!place.current) return;
    const made = new EffectsLayer(place.current);
    layer.current = made;
    return () => {
      made.destroy();
      layer.current = null;
    };
  }, []);

  useEffect(() => {
    layer.current?.update({ weather, fx, weatherOn, flashesOn });
  }, [weather, fx, weatherOn, flashesOn]);

  return <div ref={place} className="weather-layer" aria-hidden="true" />;
}
