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
  [T.SIGN_ADD]: (state, action, growth) => {
    const sign = action.sign as Signpost | undefined;
    if (!sign || typeof sign !== 'object') return state;
    // The signs a batch made and nobody has read are changed in place (see growth.ts).
    const next = growth.owns(state) ? (state as Signpost[]) : growth.adopt(new Array<Signpost>(state.length));
    let kept = 0;
    for (let i = 0; i < state.length; i++) if (!sameId(state[i].id, sign.id)) next[kept++] = state[i];
    next.length = kept;
    next.push(sign);
    return next;
  },
  [T.SIGN_REMOVE]: (state, action) => {
    const next = state.filter((s) => !sameId(s.id, action.id));
    return next.length === state.length ? state : next;
  },
});
