import { ActionType as T } from '../actions.ts';
import { sliceReducer } from './slice-reducer.ts';

export interface PlayerRecord {
  readonly name: string;
  /** The description sent with the player: class letter, title letters, channel. */
  readonly info: string;
  /** The kind of client the player uses, once the realm has said. */
  readonly client?: string;
}

export type PlayersState = readonly PlayerRecord[];

export const initialPlayers: PlayersState = Object.freeze([] as PlayerRecord[]);

const text = (value: unknown): string => (typeof value === 'string' ? value : value == null ? '' : String(value));

export const playersReducer = sliceReducer<PlayersState>(initialPlayers, {
  [T.ADD_PLAYER]: (state, action) => {
    const added = [...state, { name: text(action.name), info: text(action.info) }];
    const named = added.filter((p) => p.name !== '');
    // A nameless player is no player: when nothing else changed the list keeps its identity.
    return named.length === state.length && named.every((p, i) => p === state[i]) ? state : named;
  },
  [T.REMOVE_PLAYER]: (state, action) => {
    const at = state.findIndex((p) => p.name === action.name);
    if (at < 0) return state;
    return [...state.slice(0, at), ...state.slice(at + 1)];
  },
  [T.CLEAR_PLAYERS]: (state) => (state.length === 0 ? state : initialPlayers),
  [T.SET_PLAYER_CLIENT]: (state, action) => {
    let at = -1;
    for (let i = state.length - 1; i >= 0; i--) {
      if (state[i].name === action.name) {
        at = i;
        break;
      }
    }
    if (at < 0 || typeof action.client !== 'string' || state[at].client === action.client) return state;
    const next = state.slice();
    next[at] = { ...state[at], client: action.client };
    return next;
  },
});
