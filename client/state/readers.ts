import { equipmentIconsOf, realmOf, uiStyleOf } from './settings-store.ts';
import type { DialogRecord } from './slices/dialog.ts';
import type { ClientState } from './store.ts';

// Readers take the whole tree, so screens can hand them to a selector hook as they are.

export const selectPlayers = (state: ClientState) => state.players;
export const selectEquipmentIcons = (state: ClientState) => equipmentIconsOf(state.settings);
export const selectRealm = (state: ClientState) => realmOf(state.settings);
export const selectUiStyle = (state: ClientState) => uiStyleOf(state.settings);

// One record per dialog slice: a selector that made a new one on every call would redraw its
// screen on every action.
const currentRecords = new WeakMap<object, DialogRecord>();

/** The game dialog that is open, or null. */
export function getCurrent(state: ClientState): DialogRecord | null {
  const dialog = state.dialog;
  if (!dialog.type) return null;
  let record = currentRecords.get(dialog);
  if (!record) {
    record = { type: dialog.type, data: dialog.data };
    currentRecords.set(dialog, record);
  }
  return record;
}

export const getMfaSetupUri = (state: ClientState) => state.dialog.mfaSetupUri ?? null;
export const getPasskeyRequest = (state: ClientState) => state.dialog.passkeyRequest ?? null;
export const getRiddle = (state: ClientState) => state.dialog.riddle ?? null;
export const getSmoke = (state: ClientState) => state.dialog.smoke ?? null;
export const getEncounter = (state: ClientState) => state.dialog.encounter ?? null;
export const getOpenPage = (state: ClientState) => state.dialog.openPage ?? null;
