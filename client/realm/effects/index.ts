export { WeatherLayer } from './WeatherLayer.tsx';
