import { ActionType as T } from '../actions.ts';
import { sliceReducer } from './slice-reducer.ts';

export interface DeedCard {
  readonly num: number;
  readonly tier: number;
  readonly maxTier: number;
  readonly progress: number;
  readonly next: number;
  readonly name: string;
}

export interface DeedBonus {
  readonly xp: number;
  readonly gold: number;
  readonly gear: number;
}

export interface DeedsState {
  readonly titles: Readonly<Record<string, string>>;
  readonly orders: Readonly<Record<string, string>>;
  readonly banners: Readonly<Record<string, string>>;
  readonly cards: readonly DeedCard[];
  readonly buffer: readonly DeedCard[];
  readonly loaded: boolean;
  readonly bonus: DeedBonus;
  readonly wearing: string;
  readonly open: boolean;
  readonly note: string;
}

export const DEEDS_TIMEOUT_NOTE = 'The ledger of deeds did not answer. Close this and try again in a moment.';

const none = Object.freeze([]) as readonly never[];

export const initialDeeds: DeedsState = Object.freeze({
  titles: Object.freeze({}),
  orders: Object.freeze({}),
  banners: Object.freeze({}),
  cards: none,
  buffer: none,
  loaded: false,
  bonus: Object.freeze({ xp: 0, gold: 0, gear: 0 }),
  wearing: '',
  open: false,
  note: '',
});

const isRecord = (value: unknown): value is Record<string, string> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

export const deedsReducer = sliceReducer<DeedsState>(initialDeeds, {
  [T.DEED_TITLES]: (state, action) => (isRecord(action.titles) ? { ...state, titles: action.titles } : state),
  [T.ORDER_TAGS]: (state, action, growth) => (isRecord(action.orders) ? growth.withOwnField(state, 'orders', action.orders) : state),
  [T.ORDER_BANNERS]: (state, action) => (isRecord(action.banners) ? { ...state, banners: action.banners } : state),
  // A listing comes as a burst of lines: the buffer grows in place while nobody has read it.
  [T.DEED_CARD]: (state, action, growth) =>
    action.card ? growth.withOwnField(state, 'buffer', growth.appendCapped(state.buffer, action.card as DeedCard, Infinity)) : state,
  [T.DEED_END]: (state, action) => ({
    ...state,
    cards: state.buffer,
    buffer: none,
    loaded: true,
    bonus: isRecord(action.bonus) ? (action.bonus as unknown as DeedBonus) : state.bonus,
    wearing: typeof action.wearing === 'string' ? action.wearing : state.wearing,
  }),
  [T.DEEDS_OPEN]: (state) => ({ ...state, open: true, loaded: false, buffer: none, note: '' }),
  [T.DEED_NOTE]: (state, action) => (typeof action.note === 'string' ? { ...state, note: action.note } : state),
  [T.DEEDS_TIMEOUT]: (state) =>
    !state.open || state.loaded ? state : { ...state, loaded: true, cards: none, note: DEEDS_TIMEOUT_NOTE },
  [T.DEEDS_CLOSE]: (state) => (state.open ? { ...state, open: false } : state),
});
