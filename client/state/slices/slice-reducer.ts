import type { ClientAction } from '../actions.ts';
import { Growth, NO_GROWTH } from '../growth.ts';

/**
 * A slice's reducer, with the action types it knows when it can tell them. `growth` is the
 * store's, for a slice declared as growing (see growth.ts); alone, a reducer copies.
 */
export interface SliceReducer<S> {
  // `growth` is checked, not trusted: `actions.reduce(reducer, state)` hands it an index.
  (state: S | undefined, action: ClientAction, growth?: unknown): S;
  /** Every type this reducer may change its slice for; absent: it must see every action. */
  readonly handles?: readonly string[];
  /** The handler for one of those types, called with the slice's current value. */
  readonly handlerFor?: (type: string) => Handler<S> | undefined;
}

export type Handler<S> = (state: S, action: ClientAction, growth: Growth) => S;

export type Handlers<S> = Readonly<Record<string, Handler<S>>>;

/**
 * A reducer from one handler per action type. The same table tells the store which slices an
 * action can reach, so the two can never disagree.
 */
export function sliceReducer<S>(initial: S, handlers: Handlers<S>): SliceReducer<S> {
  // A map, not the record: an action type such as "constructor" must find no handler.
  const table = new Map(Object.entries(handlers));
  const reducer = (state: S = initial, action: ClientAction, growth?: unknown): S => {
    const handler = table.get(action.type);
    return handler === undefined ? state : handler(state, action, growth instanceof Growth ? growth : NO_GROWTH);
  };
  return Object.assign(reducer, { handles: Object.freeze([...table.keys()]), handlerFor: (type: string) => table.get(type) });
}

/** The reducer with the types it handles named, for reducers made elsewhere. */
export function withHandles<S>(reducer: (state: S | undefined, action: ClientAction) => S, handles: readonly string[]): SliceReducer<S> {
  return Object.assign((state: S | undefined, action: ClientAction) => reducer(state, action), { handles: Object.freeze([...handles]) });
}
