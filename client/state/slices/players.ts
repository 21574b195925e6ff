import { ActionType as T, type ClientAction } from '../actions.ts';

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

export function playersReducer(state: PlayersState = initialPlayers, action: ClientAction): PlayersState {
  switch (action.type) {
    case T.ADD_PLAYER: {
      const added = [...state, { name: text(action.name), info: text(action.info) }];
      const named = added.filter((p) => p.name !== '');
      // A nameless player is no player: when nothing else changed the list keeps its identity.
      return named.length === state.length && named.every((p, i) => p === state[i]) ? state : named;
    }
    case T.REMOVE_PLAYER: {
      const at = state.findIndex((p) => p.name === action.name);
      if (at < 0) return state;
      return [...state.slice(0, at), ...state.slice(at + 1)];
    }
    case T.CLEAR_PLAYERS:
      return state.length === 0 ? state : initialPlayers;
    case T.SET_PLAYER_CLIENT: {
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
    }
    default:
      return state;
  }
}
