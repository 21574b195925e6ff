// The settings rows about signing in: the accounts this device stays signed in to, and the
// account names it remembers. The settings dialog mounts them (the Device and Account pages) and
// its style sheet lays them out like its other fields.
import { Button, useToast } from '@chakra-ui/react';
import { useEffect, useState } from 'react';
import type { BridgeStore } from '../../link/host-bridge.ts';
import type { SignInKeyStore } from '../key-store.ts';
import { pageSignIn } from '../page.ts';
import { clearSavedAccountData } from '../saved-names.ts';
import { pageStore } from './AccountNameDialog.tsx';
import { YOUR_ACCOUNT } from './AccountPicker.tsx';

export const KEPT_HINT =
  'Opening the app signs in to these accounts without a password (with more than one, it asks which). Forget one and it asks for that account\'s password next time. In the game, /signout everywhere signs out every device of your account.';
export const NONE_KEPT_HINT =
  'No account stays signed in here. Say Yes when the game asks, after you sign in, and opening the app signs you in. Keep up to five accounts.';
export const SAVED_HINT = 'Forget the account names this device remembers.';

const localStorageOrNull = (): Storage | null => {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
};

function useNotice() {
  const toast = useToast();
  return (title: string, description?: string) => toast({ status: 'success', position: 'top', duration: 3000, title, description });
}

/** Whether the page keeps sign-in keys at all: the settings dialog shows its Device page for it. */
export const keepsSignInKeys = (): boolean => pageSignIn()?.keyStore.enabled === true;

interface StaySignedInProps {
  keyStore?: SignInKeyStore;
  realm?: string | null;
}

/** "Stay signed in": the kept accounts of this realm, each with "Forget". Nothing without a key store. */
export function StaySignedInRow({ keyStore = pageSignIn()?.keyStore, realm = pageSignIn()?.realm() ?? null }: StaySignedInProps) {
  const notice = useNotice();
  const [names, setNames] = useState<string[] | null>(null);
  const [busy, setBusy] = useState(false);
  const usable = keyStore?.enabled === true && realm !== null;

  // Fetched each time the row is drawn anew, that is each time the dialog opens.
  useEffect(() => {
    if (!usable) return;
    let live = true;
    keyStore.accounts(realm).then(
      (list) => live && setNames(list.map((a) => a.name)),
      // listing failed: the row keeps what it showed
      () => {},
    );
    return () => {
      live = false;
    };
  }, [usable, keyStore, realm]);

  if (!usable) return null;

  // After a change the row shows what the store now holds, not what it hoped to: a write the
  // host refused forgets the whole list, and a row still listing those accounts would lie.
  const reread = async () => {
    const next = (await keyStore.accounts(realm)).map((a) => a.name);
    setNames(next);
    return next;
  };

  const forget = async (name: string) => {
    setBusy(true);
    try {
      await keyStore.forget(realm, name);
      const left = await reread();
      if (left.some((n) => n.toLowerCase() === name.toLowerCase())) return;
      notice(name === '' ? 'Forgotten on this device' : `${name} forgotten on this device`, 'Next time that account asks for its password.');
    } catch {
      // the store failed: the list stays as it was and nothing is announced
    } finally {
      setBusy(false);
    }
  };

  const forgetAll = async () => {
    setBusy(true);
    try {
      await keyStore.signOut(realm);
      const left = await reread();
      if (left.length > 0) return;
      notice('Signed out on this device', 'Next time the app asks for your password.');
    } catch {
      // as above
    } finally {
      setBusy(false);
    }
  };

  return (
    <div className="settings-field stay-signed-in">
      <div className="settings-field-label">Stay signed in</div>
      {names !== null && <div className="settings-hint">{names.length > 0 ? KEPT_HINT : NONE_KEPT_HINT}</div>}
      {names !== null && names.length > 0 && (
        <ul className="kept-accounts">
          {names.map((name) => (
            <li key={name}>
              <span className="kept-account-name">{name === '' ? YOUR_ACCOUNT : name}</span>
              <Button size="xs" variant="outline" isDisabled={busy} aria-label={`Forget ${name === '' ? 'this account' : name}`} onClick={() => void forget(name)}>
                Forget
              </Button>
            </li>
          ))}
        </ul>
      )}
      {names !== null && names.length > 1 && (
        <Button size="sm" mt={2} variant="outline" isDisabled={busy} onClick={() => void forgetAll()}>
          Forget All
        </Button>
      )}
    </div>
  );
}

interface SavedAccountsProps {
  store?: BridgeStore;
  storage?: () => Storage | null;
}

/** "Saved accounts": forgets the names offered by the account-name question, and the last sign-in's name. */
export function SavedAccountsRow({ store = pageStore(), storage = localStorageOrNull }: SavedAccountsProps) {
  const notice = useNotice();
  return (
    <div className="settings-field saved-accounts">
      <div className="settings-field-label">Saved accounts</div>
      <div className="settings-hint">{SAVED_HINT}</div>
      <Button
        size="sm"
        mt={2}
        variant="outline"
        onClick={() => {
          clearSavedAccountData(store, storage);
          notice('Account data cleared');
        }}
      >
        Clear Saved Account Data
      </Button>
    </div>
  );
}
