import { ActionType as T } from '../actions.ts';
import { sliceReducer } from './slice-reducer.ts';

export interface RealmClockState {
  /** Minute of the realm's day (0 to 1439) when it was received. */
  readonly minute?: number;
  readonly receivedAt?: number;
  readonly night?: boolean;
  readonly season?: string;
  readonly effects?: readonly string[];
  readonly event?: { readonly name: string; readonly effect: string };
  readonly date?: string;
}

export interface RealmGoalState {
  readonly progress?: number;
  readonly target?: number;
  /** Seconds since the epoch. */
  readonly ends?: number;
  readonly bonusUntil?: number;
  readonly top?: readonly { readonly name: string; readonly kills: number }[];
}

export interface Weather {
  readonly name: string;
  readonly strength: number;
  readonly spec?: unknown;
}

export interface SeasonState {
  readonly weather: Weather;
  readonly fx: unknown;
}

export const initialRealmClock: RealmClockState = Object.freeze({});
export const initialRealmGoal: RealmGoalState = Object.freeze({});
export const initialSeason: SeasonState = Object.freeze({
  weather: Object.freeze({ name: 'none', strength: 0.6 }),
  fx: null,
});

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

const UNWRITABLE = Symbol('unwritable');

// A spec is an action's own record, never changed once made (presets are shared): its text is
// kept for the next comparison, as the realm resends the same weather with every clock line.
const specTexts = new WeakMap<object, string | undefined | typeof UNWRITABLE>();

function specText(spec: unknown): string | undefined | typeof UNWRITABLE {
  const known = typeof spec === 'object' && spec !== null;
  if (known && specTexts.has(spec)) return specTexts.get(spec);
  let text: string | undefined | typeof UNWRITABLE;
  try {
    text = JSON.stringify(spec);
  } catch {
    text = UNWRITABLE;
  }
  if (known) specTexts.set(spec, text);
  return text;
}

export function sameWeather(a: Weather, b: Weather): boolean {
  if (a.name !== b.name || a.strength !== b.strength) return false;
  const left = specText(a.spec);
  // No spec on either side is the same spec; one that cannot be written out equals nothing.
  return left !== UNWRITABLE && left === specText(b.spec);
}

export const realmClockReducer = sliceReducer<RealmClockState>(initialRealmClock, {
  [T.UPDATE_REALM_CLOCK]: (state, action) => (isRecord(action.data) ? { ...state, ...action.data } : state),
  [T.RESET_REALM_CLOCK]: (state) => (Object.keys(state).length === 0 ? state : initialRealmClock),
});

export const realmGoalReducer = sliceReducer<RealmGoalState>(initialRealmGoal, {
  [T.UPDATE_REALM_GOAL]: (state, action) => (isRecord(action.data) ? (action.data as RealmGoalState) : state),
});

export const seasonReducer = sliceReducer<SeasonState>(initialSeason, {
  [T.SET_WEATHER]: (state, action) => {
    const weather = action.weather;
    if (!isRecord(weather)) return state;
    // The realm resends its weather with every clock line; the same weather must not restart
    // the particles.
    return sameWeather(state.weather, weather as unknown as Weather) ? state : { ...state, weather: weather as unknown as Weather };
  },
  [T.PLAY_FX]: (state, action) => (action.fx === undefined ? state : { ...state, fx: action.fx }),
});
