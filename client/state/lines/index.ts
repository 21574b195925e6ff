// The extension-line router: the realm's feature lines become store actions and effects; every
// other line goes on to the story log.
export {
  routeLine,
  createLineRouter,
  lineHeads,
  LINE_ROWS,
  type Route,
  type LineRouter,
  type LineRouterDeps,
  type RestartLines,
  type SignInLines,
  type AwayLines,
  type AlertsTicket,
  type StaffFlag,
  type MentionEffects,
  type StoryEntries,
} from './router.ts';
export type { FormsRow, LineForm, LineAction, LineContext, LineEffect, LinesStateView, Recognised } from './types.ts';
export { rowOf } from './types.ts';
export { parseRestartLine, parseSignInLine, isAccountName, type RestartEvent, type SignInEvent } from './session.ts';
export { acceptedPage } from './account.ts';
export { REALM_NAMES } from './character.ts';
export { parseEncounter, type Encounter } from './encounters.ts';
export { parseWeather, parseFx, WEATHER_NONE, DEFAULT_STRENGTH, type WeatherState, type FxRecord, type FxKind } from './weather.ts';
export {
  normaliseSpec,
  DEFAULT_SPEC,
  WEATHER_PRESETS,
  type ParticleSpec,
  type ParticleShape,
  type ParticleDir,
} from './particles.ts';
export { createChime, createTitleFlash, createMentionEffects, TITLE_FLASH_MS, type TitleFlash } from './mention.ts';
export { createStaffFlag, STAFF_FLAG_KEY } from './staff-flag.ts';
export { createStoryRouting, type StoryRouting, type StoryRoutingOptions } from './routing.ts';
