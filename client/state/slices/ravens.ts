import { ActionType as T, type ClientAction } from '../actions.ts';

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

export function ravensReducer(state: RavensState = initialRavens, action: ClientAction): RavensState {
  switch (action.type) {
    case T.RAVENS_UNREAD:
      return typeof action.unread === 'number' ? { ...state, unread: action.unread } : state;
    case T.RAVEN_LINE:
      return action.raven ? { ...state, buffer: [...state.buffer, action.raven as Raven] } : state;
    case T.RAVEN_END:
      return { ...state, list: state.buffer, buffer: none, loaded: true, unread: 0 };
    case T.RAVENS_OPEN:
      return {
        ...state,
        open: true,
        to: typeof action.to === 'string' ? action.to : '',
        loaded: false,
        buffer: none,
        result: '',
        tab: 'in',
      };
    case T.RAVEN_CAPS: {
      const words = capWords(action.caps);
      return { ...state, caps: { delete: words.includes('delete'), sent: words.includes('sent') } };
    }
    case T.RAVEN_SENT_LINE:
      return action.raven ? { ...state, sentBuffer: [...state.sentBuffer, action.raven as SentRaven] } : state;
    case T.RAVEN_SENT_END:
      return { ...state, sent: state.sentBuffer, sentBuffer: none, sentLoaded: true };
    case T.RAVENS_TAB:
      if (action.tab !== 'in' && action.tab !== 'sent') return state;
      return { ...state, tab: action.tab, sentLoaded: state.sentLoaded && action.tab !== 'sent', sentBuffer: none };
    case T.RAVEN_GONE:
      if (action.sent === true) {
        const sent = state.sent.filter((r) => !sameId(r.id, action.id));
        return sent.length === state.sent.length ? state : { ...state, sent };
      } else {
        const list = state.list.filter((r) => !sameId(r.id, action.id));
        return list.length === state.list.length ? state : { ...state, list };
      }
    case T.RAVEN_RESULT:
      return typeof action.text === 'string' ? { ...state, result: action.text } : state;
    case T.RAVENS_CLOSE:
      return { ...state, open: false, to: '' };
    default:
      return state;
  }
}
