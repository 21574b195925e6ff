import { ActionType as T } from '../actions.ts';
import { sliceReducer } from './slice-reducer.ts';

/** The character's values as received: strings, except where a line or packet makes a number. */
export interface CharacterState {
  readonly name?: string;
  readonly x?: string;
  readonly y?: string;
  readonly location?: string;
  readonly energy?: string;
  readonly maxEnergy?: string;
  readonly forceField?: number;
  readonly realm?: number;
  readonly realmName?: string;
  readonly [field: string]: unknown;
}

export const initialCharacter: CharacterState = Object.freeze({});

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export const characterReducer = sliceReducer<CharacterState>(initialCharacter, {
  [T.UPDATE_CHARACTER]: (state, action, growth) => {
    const data = action.data;
    if (!isRecord(data)) return state;
    const keys = Object.keys(data);
    // The realm line belongs to one character: another name means it no longer applies.
    const otherCharacter =
      state.name !== undefined && data.name !== undefined && data.name !== state.name &&
      ('realm' in state || 'realmName' in state);
    if (!otherCharacter) {
      // Item packets repeat values often; an update that changes nothing keeps the record.
      let changed = false;
      for (let i = 0; i < keys.length; i++) {
        const key = keys[i];
        if (!Object.is(state[key], data[key]) || !(key in state)) {
          changed = true;
          break;
        }
      }
      if (!changed) return state;
    }
    const next = (growth.owns(state) ? state : growth.adopt({ ...state })) as Record<string, unknown>;
    if (otherCharacter) {
      delete next.realm;
      delete next.realmName;
    }
    for (let i = 0; i < keys.length; i++) next[keys[i]] = data[keys[i]];
    // Changed in place only while the tree above it is this batch's own too: see growth.ts.
    return next as CharacterState;
  },
  [T.CLEAR_CHARACTER]: (state) => (Object.keys(state).length === 0 ? state : initialCharacter),
});
