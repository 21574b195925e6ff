import { createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { withHandles } from './slice-reducer.ts';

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

const dialogSlice = createSlice({
  name: 'dialog',
  initialState: {} as DialogState,
  reducers: {
    setCurrent: (state, action: PayloadAction<DialogRecord>) => {
      state.type = action.payload?.type;
      state.data = action.payload?.data;
    },
    setMfaSetupUri: (state, action: PayloadAction<string | undefined>) => {
      state.mfaSetupUri = action.payload;
    },
    setPasskeyRequest: (state, action: PayloadAction<PasskeyRequest | undefined>) => {
      state.passkeyRequest = action.payload;
    },
    setRiddle: (state, action: PayloadAction<DialogState['riddle']>) => {
      state.riddle = action.payload;
    },
    setSmoke: (state, action: PayloadAction<DialogState['smoke']>) => {
      state.smoke = action.payload;
    },
    setEncounter: (state, action: PayloadAction<unknown>) => {
      state.encounter = action.payload;
    },
    setOpenPage: (state, action: PayloadAction<string | undefined>) => {
      state.openPage = action.payload;
    },
    // A pending passkey request and an open page outlive the game dialog: both wait on the
    // player's browser, not on the realm.
    clear: (state) => {
      if (!CLEARED_FIELDS.some((field) => field in state)) return;
      const kept: DialogState = {};
      if (state.passkeyRequest !== undefined) kept.passkeyRequest = state.passkeyRequest;
      if (state.openPage !== undefined) kept.openPage = state.openPage;
      return kept;
    },
  },
});

export const dialogActions = dialogSlice.actions;
export const dialogReducer = withHandles<DialogState>(
  dialogSlice.reducer,
  Object.values(dialogActions).map((maker) => maker.type),
);
export const { setCurrent, setMfaSetupUri, setPasskeyRequest, setRiddle, setSmoke, setEncounter, setOpenPage, clear } =
  dialogSlice.actions;
