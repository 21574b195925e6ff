// The realm clock, seasons, goal and weather: what the screens mount on their first frame. The
// weather map itself is built with the kit and mounted by the late dialog layer directly.
export {
  currentRealmMinute,
  formatRealmTime,
  isRealmNight,
  seasonLook,
  seasonName,
  shortRealmDate,
  formatTimeLeft,
  goalView,
  terminalGoalLine,
  terminalClockText,
  REALM_MINUTE_MS,
  type SeasonLook,
  type GoalView,
} from './realm-time.ts';
export { weatherLook, weatherLands, readSky, type WeatherLand, type WeatherLook, type Sky } from './weather.ts';
export { RealmClockPill, CLOCK_REFRESH_MS } from './RealmClockPill.tsx';
export { RealmGoalBar, GOAL_REFRESH_MS } from './RealmGoalBar.tsx';
export { WeatherButton, WEATHER_LABEL } from './WeatherButton.tsx';
export { setWeatherMapOpen, useWeatherMapOpen } from './weather-open.ts';
export { TerminalClockText, TerminalGoalLine } from './TerminalClock.tsx';
