// The page's one key store and the realm it plays, for the views that show kept accounts
// (the settings rows) without the composition module handing them down through every screen.
import type { SignInKeyStore } from './key-store.ts';

export interface PageSignIn {
  readonly keyStore: SignInKeyStore;
  /** The realm of this page's game, or null before it is planned. */
  realm(): string | null;
}

let registered: PageSignIn | null = null;

export function registerPageSignIn(page: PageSignIn): void {
  registered = page;
}

export function pageSignIn(): PageSignIn | null {
  return registered;
}
