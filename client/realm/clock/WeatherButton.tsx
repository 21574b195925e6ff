import '../corner-button.css';
import { setWeatherMapOpen } from './weather-open.ts';

export const WEATHER_LABEL = "The realm's weather and heroes";

export function WeatherButton({ className }: { className?: string }) {
  return (
    <button type="button" className={className ?? 'corner-button'} aria-label={WEATHER_LABEL} title={WEATHER_LABEL} onClick={() => setWeatherMapOpen(true)}>
      🌦️
    </button>
  );
}
