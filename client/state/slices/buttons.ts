import { ActionType as T, type ClientAction } from '../actions.ts';

export const BUTTON_COUNT = 8;

export type ButtonsState = readonly string[];

export const initialButtons: ButtonsState = Object.freeze(Array<string>(BUTTON_COUNT).fill(''));

/** Exactly eight labels: extra ones dropped, missing or non-text ones empty. */
export function eightLabels(labels: unknown): string[] {
  const list = Array.isArray(labels) ? labels : [];
  const out = new Array<string>(BUTTON_COUNT);
  for (let i = 0; i < BUTTON_COUNT; i++) {
    const label = list[i];
    out[i] = typeof label === 'string' ? label : '';
  }
  return out;
}

function sameLabels(a: readonly string[], b: readonly string[]): boolean {
  for (let i = 0; i < BUTTON_COUNT; i++) if (a[i] !== b[i]) return false;
  return true;
}

export function buttonsReducer(state: ButtonsState = initialButtons, action: ClientAction): ButtonsState {
  switch (action.type) {
    case T.SET_BUTTONS: {
      const labels = eightLabels(action.buttons);
      // The realm repeats its menu after most answers: an equal list keeps its identity so the
      // buttons do not redraw.
      return sameLabels(state, labels) ? state : labels;
    }
    case T.CLEAR_BUTTONS:
    case T.DEACTIVATE_COMPASS:
      return state.every((label) => label === '') ? state : initialButtons;
    default:
      return state;
  }
}

export type CompassState = boolean;

export function compassReducer(state: CompassState = false, action: ClientAction): CompassState {
  switch (action.type) {
    case T.SET_BUTTONS:
      return action.compass === true;
    case T.CLEAR_BUTTONS:
    case T.DEACTIVATE_COMPASS:
      return false;
    default:
      return state;
  }
}
