// The account names typed into the realm's account-name question, offered there next time.
// Kept in the bridge's store under `accounts` as [{ name }], lower case, first saved first.
import type { BridgeStore } from '../link/host-bridge.ts';
import { AWAY_LOGIN_KEY } from '../state/index.ts';

export const ACCOUNT_NAME_QUESTION = 'What is the name of your account?';
export const SAVED_NAMES_KEY = 'accounts';

/**
 * The saved names, each once. The item is written by older clients and other tools too: only
 * text names count, and a damaged item reads as nothing saved rather than breaking the question.
 */
export function readSavedAccountNames(store: BridgeStore | undefined): string[] {
  let value: unknown;
  try {
    value = store?.get(SAVED_NAMES_KEY);
  } catch {
    return [];
  }
  if (!Array.isArray(value)) return [];
  const names: string[] = [];
  for (const item of value) {
    const name = typeof item === 'object' && item !== null ? (item as { name?: unknown }).name : undefined;
    if (typeof name === 'string' && name !== '' && !names.includes(name)) names.push(name);
  }
  return names;
}

/**
 * Remembers an answer to the account-name question: its lower-case form, once. Surrounding
 * blanks stay, as the realm was sent them. An empty answer is not a name.
 */
export function saveAccountName(store: BridgeStore | undefined, answer: string): void {
  if (!store || answer === '') return;
  const name = answer.toLowerCase();
  const names = readSavedAccountNames(store);
  if (names.includes(name)) return;
  try {
    store.set(SAVED_NAMES_KEY, [...names, name].map((n) => ({ name: n })));
  } catch {
    // a device that cannot keep the name simply offers it no more
  }
}

/**
 * Forgets every name this device remembers for signing in: the saved names and the last
 * account of the away logic, which would otherwise still be offered as "Continue as".
 */
export function clearSavedAccountData(store: BridgeStore | undefined, storage: () => Storage | null): void {
  try {
    store?.reset(SAVED_NAMES_KEY);
  } catch {
    // ignored: nothing else to forget it with
  }
  try {
    storage()?.removeItem(AWAY_LOGIN_KEY);
  } catch {
    // storage refused: nothing was kept there
  }
}
