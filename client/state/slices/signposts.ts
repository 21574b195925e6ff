import { ActionType as T, type ClientAction } from '../actions.ts';

export interface Signpost {
  readonly id: number | string;
  readonly x: number;
  readonly y: number;
  readonly author: string;
  readonly text: string;
}

export type SignpostsState = readonly Signpost[];

export const initialSignposts: SignpostsState = Object.freeze([] as Signpost[]);

const sameId = (a: unknown, b: unknown) => String(a) === String(b);

export function signpostsReducer(state: SignpostsState = initialSignposts, action: ClientAction): SignpostsState {
  switch (action.type) {
    case T.SIGN_ADD: {
      const sign = action.sign as Signpost | undefined;
      if (!sign || typeof sign !== 'object') return state;
      return [...state.filter((s) => !sameId(s.id, sign.id)), sign];
    }
    case T.SIGN_REMOVE: {
      const next = state.filter((s) => !sameId(s.id, action.id));
      return next.length === state.length ? state : next;
    }
    default:
      return state;
  }
}
