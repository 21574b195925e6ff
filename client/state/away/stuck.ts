// Notices a realm that keeps pinging but never offers a choice: the connection is alive, so
// nothing else would tell the player that their answer was lost on the way.
import type { StuckDetector } from '../seams.ts';
import type { ClientState } from '../store.ts';
import type { StuckBanner } from './banners.ts';

/** How long a choiceless realm is borne before the banner offers to bring the choices back. */
export const STUCK_LIMIT_MS = 45_000;

type ChoiceView = Pick<ClientState, 'compass' | 'dialog' | 'storyCard' | 'buttons' | 'chat'>;

/** Whether the player has something to answer: a compass, a dialog, an overlay or a labelled button. */
export function hasChoice(state: ChoiceView): boolean {
  if (state.compass) return true;
  if (state.dialog.type !== undefined) return true;
  if (state.dialog.encounter != null) return true;
  const card = state.storyCard;
  if (card.bj != null || card.forge != null || card.death != null) return true;
  return state.buttons.some((label) => label.trim() !== '');
}

export interface StuckDetectorOptions {
  getState(): ChoiceView;
  banner: StuckBanner;
  now?: () => number;
}

export function createStuckDetector(options: StuckDetectorOptions): StuckDetector {
  const { getState, banner } = options;
  const now = options.now ?? Date.now;
  let since = 0;
  return {
    reset() {
      since = 0;
      banner.clear();
    },
    check() {
      const state = getState();
      if (!state.chat.active || hasChoice(state)) {
        since = 0;
        return;
      }
      const time = now();
      if (since === 0) since = time;
      if (time - since >= STUCK_LIMIT_MS) banner.show();
    },
  };
}
