// The settings rows about signing in: the accounts this device stays signed in to, and the
// account names it remembers. The settings dialog mounts them where they apply.
import { Box, Button, Flex, Text, useToast } from '@chakra-ui/react';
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

function Hint({ children }: { children: string }) {
  return (
    <Text fontSize="xs" opacity={0.7} mt={1}>
      {children}
    </Text>
  );
}

function Label({ children }: { children: string }) {
  return <Text fontWeight="semibold">{children}</Text>;
}

const localStorageOrNull = (): Storage | null => {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
};

interface StaySignedInProps {
  keyStore?: SignInKeyStore;
  realm?: string | null;
}

/** "Stay signed in": the kept accounts of this realm, each with "Forget". Nothing without a key store. */
export function StaySignedInRow({ keyStore = pageSignIn()?.keyStore, realm = pageSignIn()?.realm() ?? null }: StaySignedInProps) {
  const toast = useToast();
  const [names, setNames] = useState<string[] | null>(null);
  const [busy, setBusy] = useState(false);
  const usable = keyStore?.enabled === true && realm !== null;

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

  if (!usable || names === null) return null;

  const reread = async () => {
    const list = await keyStore.accounts(realm);
    const next = list.map((a) => a.name);
    setNames(next);
    return next;
  };

  const forget = async (name: string) => {
    setBusy(true);
    try {
      await keyStore.forget(realm, name);
      const left = await reread();
      if (left.some((n) => n.toLowerCase() === name.toLowerCase())) return;
      toast({
        status: 'success',
        position: 'top',
        title: name === '' ? 'Forgotten on this device' : `${name} forgotten on this device`,
        description: 'Next time that account asks for its password.',
      });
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
      toast({ status: 'success', position: 'top', title: 'Signed out on this device', description: 'Next time the app asks for your password.' });
    } catch {
      // as above
    } finally {
      setBusy(false);
    }
  };

  return (
    <Box className="stay-signed-in">
      <Label>Stay signed in</Label>
      {names.length > 0 && (
        <Box as="ul" className="kept-accounts" listStyleType="none" m={0} mt={2}>
          {names.map((name) => (
            <Flex as="li" key={name} align="center" justify="space-between" gap={2} py={1}>
              <Text overflowWrap="anywhere">{name === '' ? YOUR_ACCOUNT : name}</Text>
              <Button size="xs" variant="outline" isDisabled={busy} aria-label={`Forget ${name === '' ? 'this account' : name}`} onClick={() => void forget(name)}>
                Forget
              </Button>
            </Flex>
          ))}
        </Box>
      )}
      {names.length > 1 && (
        <Button size="xs" mt={1} isDisabled={busy} onClick={() => void forgetAll()}>
          Forget All
        </Button>
      )}
      <Hint>{names.length > 0 ? KEPT_HINT : NONE_KEPT_HINT}</Hint>
    </Box>
  );
}

interface SavedAccountsProps {
  store?: BridgeStore;
  storage?: () => Storage | null;
}

/** "Saved accounts": forgets the names offered by the account-name question, and the last sign-in's name. */
export function SavedAccountsRow({ store = pageStore(), storage = localStorageOrNull }: SavedAccountsProps) {
  const toast = useToast();
  return (
    <Box className="saved-accounts">
      <Label>Saved accounts</Label>
      <Hint>{SAVED_HINT}</Hint>
      <Button
        size="xs"
        mt={2}
        onClick={() => {
          clearSavedAccountData(store, storage);
          toast({ status: 'success', position: 'top', title: 'Account data cleared' });
        }}
      >
        Clear Saved Account Data
      </Button>
    </Box>
  );
}
