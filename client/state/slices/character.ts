import { ActionType as T, type ClientAction } from '../actions.ts';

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

export function characterReducer(state: CharacterState = initialCharacter, action: ClientAction): CharacterState {
  switch (action.type) {
    case T.UPDATE_CHARACTER: {
      const data = action.data;
      if (!isRecord(data)) return state;
      // The realm line belongs to one character: another name means it no longer applies.
      const otherCharacter =
        state.name !== undefined && data.name !== undefined && data.name !== state.name &&
        ('realm' in state || 'realmName' in state);
      if (!otherCharacter) {
        // Item packets repeat values often; an update that changes nothing keeps the record.
        let changed = false;
        for (const key in data) {
          if (!Object.is(state[key], data[key]) || !(key in state)) {
            changed = true;
            break;
          }
        }
        if (!changed) return state;
        return { ...state, ...data };
      }
      const { realm: _realm, realmName: _realmName, ...kept } = state;
      return { ...kept, ...data };
    }
    case T.CLEAR_CHARACTER:
      return Object.keys(state).length === 0 ? state : initialCharacter;
    default:
      return state;
  }
}
