import { ActionType as T, type ClientAction } from '../actions.ts';
import { sliceReducer } from './slice-reducer.ts';

export const BUTTON_COUNT = 8;

export type ButtonsState = readonly string[];

export const initialButtons: ButtonsState = Object.freeze(Array<string>(BUTTON_COUNT).fill(''));

function isEightLabels(labels: unknown): labels is string[] {
  if (!Array.isArray(labels) || labels.length !== BUTTON_COUNT) return false;
  for (let i = 0; i < BUTTON_COUNT; i++) if (typeof labels[i] !== 'string') return false;
  return true;
}

/** Exactly eight labels: extra ones dropped, missing or non-text ones empty. */
export function eightLabels(labels: unknown): string[] {
  // The common case, eight labels as the realm sends them, is taken as it is.
  if (isEightLabels(labels)) return labels;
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

const emptyButtons = (state: ButtonsState) => (state.every((label) => label === '') ? state : initialButtons);

export const buttonsReducer = sliceReducer<ButtonsState>(initialButtons, {
  [T.SET_BUTTONS]: (state, action: ClientAction) => {
    const labels = eightLabels(action.buttons);
    // The realm repeats its menu after most answers: an equal list keeps its identity so the
    // buttons do not redraw.
    return sameLabels(state, labels) ? state : labels;
  },
  [T.CLEAR_BUTTONS]: emptyButtons,
  [T.DEACTIVATE_COMPASS]: emptyButtons,
});

export type CompassState = boolean;

export const compassReducer = sliceReducer<CompassState>(false, {
  [T.SET_BUTTONS]: (_state, action) => action.compass === true,
  [T.CLEAR_BUTTONS]: () => false,
  [T.DEACTIVATE_COMPASS]: () => false,
});
