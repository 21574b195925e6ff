import { ActionType as T } from '../actions.ts';
import { sliceReducer } from './slice-reducer.ts';

export interface Signpost {
  readonly id: number | string;
  readonly x: number;
  readonly y: number;
  readonly author: string;
  readonly text: string;
}

export type SignpostsState = readonly Signpost[];

export const initialSignposts: SignpostsState = Object.freeze([] as Signpost[]);

/** Ids are compared as text ("7" is 7); two numbers, the usual case, need no text made of them. */
const sameId = (a: unknown, b: unknown) =>
  typeof a === 'number' && typeof b === 'number' ? a === b || (a !== a && b !== b) : String(a) === String(b);

export const signpostsReducer = sliceReducer<SignpostsState>(initialSignposts, {
  [T.SIGN_ADD]: (state, action) => {
    const sign = action.sign as Signpost | undefined;
    if (!sign || typeof sign !== 'object') return state;
    return [...state.filter((s) => !sameId(s.id, sign.id)), sign];
  },
  [T.SIGN_REMOVE]: (state, action) => {
    const next = state.filter((s) => !sameId(s.id, action.id));
    return next.length === state.length ? state : next;
  },
});
