import { createAction } from '@reduxjs/toolkit';
import type { ClientAction } from '../actions.ts';
import { sliceReducer } from './slice-reducer.ts';

export const DIALOG_KINDS = [
  'examine',
  'scoreboard',
  'playerInfo',
  'connectionDetails',
  'string',
  'password',
  'coordinates',
  'player',
  'connectionFailed',
  'connectionClosed',
  'error',
  'updateRequired',
  'updateAvailable',
] as const;
export type DialogKind = (typeof DIALOG_KINDS)[number];

export interface DialogRecord {
  type: DialogKind;
  data: unknown;
}

export interface PasskeyRequest {
  purpose: 'register' | 'verify' | 'login';
  ticket: string;
}

export interface DialogState {
  type?: DialogKind;
  data?: unknown;
  mfaSetupUri?: string;
  passkeyRequest?: PasskeyRequest;
  riddle?: { seconds: number; at: number };
  smoke?: { mode: string; round: number; rounds: number; target: number; millis: number; at: number };
  encounter?: unknown;
  openPage?: string;
}

const CLEARED_FIELDS = ['type', 'data', 'mfaSetupUri', 'riddle', 'smoke', 'encounter'] as const;

const INITIAL_DIALOG: DialogState = Object.freeze({});

// Written out rather than through Immer: a draft, its finalisation and a deep freeze for one
// field cost microseconds per action, and the encounter and game lines set these often. The
// effects are Immer's: a field set to the value it has keeps the slice as it was.
function withField<K extends keyof DialogState>(state: DialogState, field: K, value: DialogState[K]): DialogState {
  if (state[field] === value && (value !== undefined || field in state)) return state;
  // Set after the copy: a computed key in the literal takes the engine's slow road.
  const next: DialogState = { ...state };
  next[field] = value;
  return next;
}

export const setCurrent = createAction<DialogRecord>('dialog/setCurrent');
export const setMfaSetupUri = createAction<string | undefined>('dialog/setMfaSetupUri');
export const setPasskeyRequest = createAction<PasskeyRequest | undefined>('dialog/setPasskeyRequest');
export const setRiddle = createAction<DialogState['riddle']>('dialog/setRiddle');
export const setSmoke = createAction<DialogState['smoke']>('dialog/setSmoke');
export const setEncounter = createAction<unknown>('dialog/setEncounter');
export const setOpenPage = createAction<string | undefined>('dialog/setOpenPage');
export const clear = createAction('dialog/clear');

export const dialogActions = { setCurrent, setMfaSetupUri, setPasskeyRequest, setRiddle, setSmoke, setEncounter, setOpenPage, clear };

const payloadOf = (action: ClientAction) => action.payload as never;

export const dialogReducer = sliceReducer<DialogState>(INITIAL_DIALOG, {
  [setCurrent.type]: (state, action) => {
    const record = action.payload as Partial<DialogRecord> | null | undefined;
    const type = record?.type;
    const data = record?.data;
    const sameType = state.type === type && (type !== undefined || 'type' in state);
    const sameData = state.data === data && (data !== undefined || 'data' in state);
    return sameType && sameData ? state : { ...state, type, data };
  },
  [setMfaSetupUri.type]: (state, action) => withField(state, 'mfaSetupUri', payloadOf(action)),
  [setPasskeyRequest.type]: (state, action) => withField(state, 'passkeyRequest', payloadOf(action)),
  [setRiddle.type]: (state, action) => withField(state, 'riddle', payloadOf(action)),
  [setSmoke.type]: (state, action) => withField(state, 'smoke', payloadOf(action)),
  [setEncounter.type]: (state, action) => withField(state, 'encounter', payloadOf(action)),
  [setOpenPage.type]: (state, action) => withField(state, 'openPage', payloadOf(action)),
  // A pending passkey request and an open page outlive the game dialog: both wait on the
  // player's browser, not on the realm.
  [clear.type]: (state) => {
    if (!CLEARED_FIELDS.some((field) => field in state)) return state;
    const kept: DialogState = {};
    if (state.passkeyRequest !== undefined) kept.passkeyRequest = state.passkeyRequest;
    if (state.openPage !== undefined) kept.openPage = state.openPage;
    return kept;
  },
});
