// Staying signed in, as the realm keeps it: the keys it handed out per account, a fresh key after
// every sign-in with one, signing out one device or every device, and keys revoked from outside
// (a test, or staff) that the client learns of at its next sign-in.
import { hex, type World } from './world.ts';

interface SignInSettings {
  /** Hand out keys without the account's name, as an older realm did. */
  unnamedKeys: boolean;
}

const settingsOf = new WeakMap<World, SignInSettings>();

export function signInSettings(world: World): SignInSettings {
  let settings = settingsOf.get(world);
  if (!settings) {
    settings = { unnamedKeys: false };
    settingsOf.set(world, settings);
  }
  return settings;
}

/** 1 to 63 characters of any script; no control characters. */
export function isRealmAccountName(name: string): boolean {
  const length = [...name].length;
  return length >= 1 && length <= 63 && !/\p{Cc}/u.test(name);
}

export const ACCOUNT_NAME_RULE = 'An account name is 1 to 63 characters, without control characters.';

/** Makes a key for the account and returns it with the line that hands it to the client. */
export function issueSignInKey(world: World, account: string): { key: string; line: string } {
  const key = hex(32);
  world.signInKeys.set(key, account);
  const line = signInSettings(world).unnamedKeys ? `TALVANE_SIGNIN_KEY:${key}` : `TALVANE_SIGNIN_KEY:${key}:${account}`;
  return { key, line };
}

/**
 * Signs in with a key. A known key is used up and replaced by a fresh one, so a copied key
 * stops working once its device has been back.
 */
export function signInWithKey(world: World, key: string): { account: string; key: string; line: string } | null {
  const account = world.signInKeys.get(key);
  if (account === undefined) return null;
  world.signInKeys.delete(key);
  return { account, ...issueSignInKey(world, account) };
}

/** Revokes one key; true when it was known. */
export function revokeSignInKey(world: World, key: string): boolean {
  return world.signInKeys.delete(key);
}

/**
 * "/signout" forgets this device's key; "/signout everywhere" every key of the account. Returns
 * the line for the client, or null when the argument is not understood.
 */
export function signOut(world: World, account: string, deviceKey: string | null, arg: string): string | null {
  const what = arg.trim().toLowerCase();
  if (what === 'everywhere') {
    for (const [key, owner] of [...world.signInKeys]) {
      if (owner.toLowerCase() === account.toLowerCase()) world.signInKeys.delete(key);
    }
    return 'TALVANE_SIGNIN_FORGET';
  }
  if (what !== '') return null;
  if (deviceKey) world.signInKeys.delete(deviceKey);
  return `TALVANE_SIGNIN_FORGET:${account}`;
}
