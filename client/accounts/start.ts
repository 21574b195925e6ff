// How the page starts its game where accounts are kept: the plan chooses the account (perhaps
// asking the player) before the first handshake offers its key, while the update check, which
// needs no account, starts at once.
import type { SignInKeyStore } from './key-store.ts';

export interface GameStart {
  /** The realm the page will play, planned before the first connection. */
  plannedRealm(): string | null;
  connect(): void;
  connectNotifier(): void;
}

/** Starts the game; settles once the connection has been started. */
export function startSignedIn(signIn: SignInKeyStore, start: GameStart): Promise<void> {
  if (!signIn.enabled) {
    start.connect();
    start.connectNotifier();
    return Promise.resolve();
  }
  const planned = signIn.carryOut(start.plannedRealm() ?? '', 'open');
  start.connectNotifier();
  return planned.finally(() => start.connect());
}
