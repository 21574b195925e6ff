// The router and the story log made together for one page, as the dispatcher's `routeLine`.
import { createStoryLog, type StoryLog, type StoryLook, type StoryStateView } from '../story/index.ts';
import { createLineRouter, type LineRouter, type LineRouterDeps } from './router.ts';
import type { LineAction, LinesStateView } from './types.ts';
import type { ActionTypeName } from '../actions.ts';

export interface StoryRoutingOptions extends Omit<LineRouterDeps, 'dispatch' | 'getState' | 'story' | 'look'> {
  store: {
    dispatch(action: LineAction): unknown;
    getState(): LinesStateView & StoryStateView;
    /** The store's look (see `Batching.look`): story lines keep growing in place. */
    look?<R>(looker: (look: StoryLook) => R): R;
    subscribe?(listener: () => void): unknown;
    /** The store's `hold` (see `Batching.hold`). */
    hold?(type: ActionTypeName, write: () => void): void;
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
  const look = store.look ? <R>(looker: (look: StoryLook) => R): R => store.look!(looker) : undefined;
  const storyLog = createStoryLog({
    dispatch,
    getState,
    look,
    subscribe: store.subscribe ? (listener) => store.subscribe?.(listener) : undefined,
    attention: notifier ? () => notifier.sendActionIndicator() : undefined,
    hold: store.hold ? (type, write) => store.hold!(type, write) : undefined,
  });
  const router = createLineRouter({ ...rest, dispatch, getState, look, story: storyLog });
  // The router's own function, which keeps no `this`: one call less for every story line.
  return { router, storyLog, routeLine: router.line };
}
