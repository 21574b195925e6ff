// The router and the story log made together for one page, as the dispatcher's `routeLine`.
import { createStoryLog, type StoryLog, type StoryStateView } from '../story/index.ts';
import { createLineRouter, type LineRouter, type LineRouterDeps } from './router.ts';
import type { LineAction, LinesStateView } from './types.ts';

export interface StoryRoutingOptions extends Omit<LineRouterDeps, 'dispatch' | 'getState' | 'story'> {
  store: {
    dispatch(action: LineAction): unknown;
    getState(): LinesStateView & StoryStateView;
    /** The store's look without keeping (see `Batching.read`): story lines keep growing in place. */
    read?<R>(selector: (state: LinesStateView & StoryStateView) => R): R;
    /** The store's look without trimming (see `Batching.peek`), for the settings and the card lookups. */
    peek?<R>(selector: (state: LinesStateView & StoryStateView) => R): R;
    /** Writes held back until someone looks (see `Batching.defer`): the open card's lines. */
    defer?(write: () => void, slice?: string): void;
    subscribe?(listener: () => void): unknown;
  };
  /** The action indicator: every story line asks for the player's attention. */
  notifier?: { sendActionIndicator(): void };
}

export interface StoryRouting {
  readonly router: LineRouter;
  readonly storyLog: StoryLog;
  /** For the packet dispatcher: every line of a story or dialog line packet. */
  readonly routeLine: (line: string) => void;
}

export function createStoryRouting(options: StoryRoutingOptions): StoryRouting {
  const { store, notifier, ...rest } = options;
  const dispatch = (action: LineAction) => void store.dispatch(action);
  const getState = () => store.getState();
  const read = store.read ? <R>(selector: (state: LinesStateView & StoryStateView) => R): R => store.read!(selector) : undefined;
  const peek = store.peek ? <R>(selector: (state: LinesStateView & StoryStateView) => R): R => store.peek!(selector) : undefined;
  const storyLog = createStoryLog({
    dispatch,
    getState,
    read,
    peek,
    defer: store.defer ? (write, slice) => store.defer!(write, slice) : undefined,
    subscribe: store.subscribe ? (listener) => store.subscribe?.(listener) : undefined,
    attention: notifier ? () => notifier.sendActionIndicator() : undefined,
  });
  // The line forms look at the settings only, which no batch trims.
  const router = createLineRouter({ ...rest, dispatch, getState, read: peek ?? read, story: storyLog });
  // The router's own function, which keeps no `this`: one call less for every story line.
  return { router, storyLog, routeLine: router.line };
}
