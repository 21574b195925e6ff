import { ActionType as T, type ClientAction } from '../actions.ts';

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

export function deedsReducer(state: DeedsState = initialDeeds, action: ClientAction): DeedsState {
  switch (action.type) {
    case T.DEED_TITLES:
      return isRecord(action.titles) ? { ...state, titles: action.titles } : state;
    case T.ORDER_TAGS:
      return isRecord(action.orders) ? { ...state, orders: action.orders } : state;
    case T.ORDER_BANNERS:
      return isRecord(action.banners) ? { ...state, banners: action.banners } : state;
    case T.DEED_CARD:
      return action.card ? { ...state, buffer: [...state.buffer, action.card as DeedCard] } : state;
    case T.DEED_END:
      return {
        ...state,
        cards: state.buffer,
        buffer: none,
        loaded: true,
        bonus: isRecord(action.bonus) ? (action.bonus as unknown as DeedBonus) : state.bonus,
        wearing: typeof action.wearing === 'string' ? action.wearing : state.wearing,
      };
    case T.DEEDS_OPEN:
      return { ...state, open: true, loaded: false, buffer: none, note: '' };
    case T.DEED_NOTE:
      return typeof action.note === 'string' ? { ...state, note: action.note } : state;
    case T.DEEDS_TIMEOUT:
      if (!state.open || state.loaded) return state;
      return { ...state, loaded: true, cards: none, note: DEEDS_TIMEOUT_NOTE };
    case T.DEEDS_CLOSE:
      return state.open ? { ...state, open: false } : state;
    default:
      return state;
  }
}
