import { ActionType as T } from '../actions.ts';
import { sliceReducer } from './slice-reducer.ts';

export interface Raven {
  readonly id: number | string;
  readonly time: number | string;
  readonly isNew: boolean;
  readonly from: string;
  readonly text: string;
}

export interface SentRaven {
  readonly id: number | string;
  readonly time: number | string;
  readonly to: string;
  readonly text: string;
  readonly readAt?: number | string;
}

export type RavensTab = 'in' | 'sent';

export interface RavensState {
  readonly unread: number;
  readonly list: readonly Raven[];
  readonly buffer: readonly Raven[];
  readonly loaded: boolean;
  readonly open: boolean;
  readonly to: string;
  readonly result: string;
  readonly caps: { readonly delete: boolean; readonly sent: boolean };
  readonly tab: RavensTab;
  readonly sent: readonly SentRaven[];
  readonly sentBuffer: readonly SentRaven[];
  readonly sentLoaded: boolean;
}

const none = Object.freeze([]) as readonly never[];

export const initialRavens: RavensState = Object.freeze({
  unread: 0,
  list: none,
  buffer: none,
  loaded: false,
  open: false,
  to: '',
  result: '',
  caps: Object.freeze({ delete: false, sent: false }),
  tab: 'in',
  sent: none,
  sentBuffer: none,
  sentLoaded: false,
});

function capWords(caps: unknown): string[] {
  if (Array.isArray(caps)) return caps.filter((w): w is string => typeof w === 'string');
  return typeof caps === 'string' ? caps.split(/\s+/) : [];
}

// Ids arrive as numbers from the lines and as text from the screens: compare them as text.
const sameId = (a: unknown, b: unknown) => String(a) === String(b);

export const ravensReducer = sliceReducer<RavensState>(initialRavens, {
  [T.RAVENS_UNREAD]: (state, action, growth) => (typeof action.unread === 'number' ? growth.withOwnField(state, 'unread', action.unread) : state),
  // A listing comes as a burst of lines: the buffer grows in place while nobody has read it.
  [T.RAVEN_LINE]: (state, action, growth) =>
    action.raven ? growth.withOwnField(state, 'buffer', growth.appendCapped(state.buffer, action.raven as Raven, Infinity)) : state,
  [T.RAVEN_END]: (state) => ({ ...state, list: state.buffer, buffer: none, loaded: true, unread: 0 }),
  [T.RAVENS_OPEN]: (state, action) => ({
    ...state,
    open: true,
    to: typeof action.to === 'string' ? action.to : '',
    loaded: false,
    buffer: none,
    result: '',
    tab: 'in',
  }),
  [T.RAVEN_CAPS]: (state, action) => {
    const words = capWords(action.caps);
    return { ...state, caps: { delete: words.includes('delete'), sent: words.includes('sent') } };
  },
  [T.RAVEN_SENT_LINE]: (state, action, growth) =>
    action.raven ? growth.withOwnField(state, 'sentBuffer', growth.appendCapped(state.sentBuffer, action.raven as SentRaven, Infinity)) : state,
  [T.RAVEN_SENT_END]: (state) => ({ ...state, sent: state.sentBuffer, sentBuffer: none, sentLoaded: true }),
  [T.RAVENS_TAB]: (state, action) => {
    if (action.tab !== 'in' && action.tab !== 'sent') return state;
    // Each tab asks the realm again on entry: its list counts as not loaded until that answer ends.
    if (action.tab === 'in') return { ...state, tab: 'in', loaded: false, buffer: none, sentBuffer: none };
    return { ...state, tab: action.tab, sentLoaded: false, sentBuffer: none };
  },
  [T.RAVEN_GONE]: (state, action) => {
    if (action.sent === true) {
      const sent = state.sent.filter((r) => !sameId(r.id, action.id));
      return sent.length === state.sent.length ? state : { ...state, sent };
    }
    const list = state.list.filter((r) => !sameId(r.id, action.id));
    return list.length === state.list.length ? state : { ...state, list };
  },
  [T.RAVEN_RESULT]: (state, action) => (typeof action.text === 'string' ? { ...state, result: action.text } : state),
  [T.RAVENS_CLOSE]: (state) => ({ ...state, open: false, to: '' }),
});
