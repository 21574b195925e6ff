// "Walk there": the map asks the realm's own Move To button to carry the character.
import { ActionType, type ClientAction } from '../../state/index.ts';
import { planMove } from '../../screen/kit/planned-move.ts';

// Whole words: "Remove tokens" holds "move" and "to" but is no Move To.
const MOVE_TO = /(^|[^\p{L}\p{N}])move\s*to(?![\p{L}\p{N}])/iu;

export function moveToIndex(labels: readonly string[]): number {
  return labels.findIndex((label) => MOVE_TO.test(label));
}

export const NO_MOVE_TO = "Move To isn't available right now (finish what you're doing first).";

export interface WalkDeps {
  dispatch: (action: ClientAction) => unknown;
  sendAnswer: (answer: number) => void;
  now?: number;
}

/** Plans the move and presses Move To; false (nothing sent, buttons kept) without one. */
export function walkThere(labels: readonly string[], target: { x: number; y: number }, deps: WalkDeps): boolean {
  const index = moveToIndex(labels);
  if (index < 0) return false;
  planMove(target.x, target.y, deps.now);
  deps.dispatch({ type: ActionType.CLEAR_BUTTONS });
  deps.sendAnswer(index);
  return true;
}
