// Collaborators the dispatcher calls that live in later work (the realm-restart logic, the
// automatic sign-in, the stuck detector) or above this layer (the sign-in key store and its
// account picker). Each is an interface of its own here; the composition module hands in the
// real one, and until then the idle ones below behave as the real ones do with nothing pending.

import type { Answer } from '../link/index.ts';

/** The realm-restart logic: keeps a character in play through an announced restart. */
export interface RealmRestart {
  /** A "TALVANE_RESUME…" or "TALVANE_RESTARTING…" line. */
  line(text: string): void;
  /** An end-of-game packet arrived; true when a restart is expected or a resume is running. */
  shutdown(): boolean;
  /** The socket closed or failed; true when the restart logic takes care of reconnecting. */
  closed(): boolean;
  /** The realm's handshake arrived. */
  handshake(): void;
  /** The character left the realm (chat was deactivated). */
  leftRealm(): void;
  /** The pass to resume with, while resuming. */
  resumeWith(): string | null;
  /** Stops any resume and forgets the pass: an account switch is under way. */
  forget(): void;
  /** The character's name changed (or became known): a pass for another character is void. */
  characterChanged(name: string | null): void;
}

/** With no pass and no restart announced, nothing is ever claimed. */
export const idleRealmRestart: RealmRestart = {
  line: () => {},
  shutdown: () => false,
  closed: () => false,
  handshake: () => {},
  leftRealm: () => {},
  resumeWith: () => null,
  forget: () => {},
  characterChanged: () => {},
};

export type Prompt =
  | { kind: 'string'; text: string }
  | { kind: 'password'; text: string }
  | { kind: 'buttons'; labels: readonly string[]; screen: string };

/** The automatic sign-in: answers sign-in screens after a reload, and learns from answers. */
export interface AutoSignIn {
  /** A prompt the player now faces; it becomes the current prompt. */
  offer(prompt: Prompt): void;
  /** The player (or a control) answered the current prompt. */
  record(answer: Answer): void;
}

/** Without a resume record nothing is answered for the player: it only follows the prompt. */
export function idleAutoSignIn(): AutoSignIn & { readonly current: Prompt | null } {
  let current: Prompt | null = null;
  return {
    get current() {
      return current;
    },
    offer(prompt) {
      current = prompt;
    },
    record() {},
  };
}

/** Notices a realm that keeps pinging but offers no choice. */
export interface StuckDetector {
  /** A choice arrived: stop counting and take the banner away. */
  reset(): void;
  /** A timed ping arrived: count, and show the banner once the wait is too long. */
  check(): void;
}

/** Not counting and no banner shown. */
export const idleStuckDetector: StuckDetector = {
  reset: () => {},
  check: () => {},
};

/** The sign-in key store's account switch, as the dispatcher needs it. */
export interface SignInSwitch {
  /** Whether the realm asked to leave an account. */
  switching(): boolean;
  /** The account being left (or undefined when unknown), clearing the pending switch. */
  takeSwitch(): string | undefined;
  /**
   * Carries out the sign-in plan for a switch away from `leaving`: may ask the player to choose
   * another kept account. Settles once the next connection's account is chosen.
   */
  planSwitch(leaving: string | undefined): Promise<void>;
  /** Chooses no kept account: the next connection signs in with a password. */
  chooseNone(): void;
}

/** No key store (or no switch line yet): there is never a switch to carry out. */
export const idleSignInSwitch: SignInSwitch = {
  switching: () => false,
  takeSwitch: () => undefined,
  planSwitch: () => Promise.resolve(),
  chooseNone: () => {},
};
