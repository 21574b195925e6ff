import { createContext, useContext, type ReactNode } from 'react';
import type { Answer, UpdateMembers } from '../../link/index.ts';
import { takePlannedMove, type PlannedMove } from './planned-move.ts';

/**
 * What the play screen and the realm's features ask of the world outside the store: the realm,
 * the host, the page. It lives in the kit so realm features can reach the game connection
 * without importing the screens. The composition module hands in the real ones; tests hand in
 * recorders.
 */
export interface ScreenServices {
  sendAnswer(answer: Answer): void;
  sendCancel(): void;
  /** A chat line or chat command, as typed (the connection refuses NUL inside it). */
  sendChat(text: string): void;
  /** Marks a story card shared once its "/share" has gone out (the story log keeps the mark). */
  shareCard?(id: number): void;
  /** Asks the realm for a character's sheet. */
  sendExamine(name: string): void;
  scoreboard: { prev(): void; next(): void; clear(): void };
  openExternal(url: string): void;
  /** Starts the client again from the beginning. */
  reload(): void;
  takePlannedMove(): PlannedMove | null;
  /** The host's update members, where the updater is built in. */
  updates?: Partial<Pick<UpdateMembers, 'canInstallUpdate' | 'installUpdate'>>;
  /** The game web site's origin, for the pages the dialogs link to. */
  siteOrigin: string;
  /** Whether this device belongs to staff (they may choose the test realm). */
  isStaff(): boolean;
  /** Keeps the other realm in the settings and starts again on it. */
  switchRealm(to: 'main' | 'test'): void;
  /** The character that was in the realm when the connection ended, if any. */
  keptCharacter(): string | null;
  /** Starts again and signs the kept character back in. */
  continueAs(name: string): void;
  /**
   * Further features that answer a string question their own way, asked after the realm's own
   * views (the card table's wager, encounters, the story card question, the smoke-ring contest,
   * the riddle) have let it pass. The first that returns a drawing claims the question; a
   * claimer is a plain function, never a hook.
   */
  questionClaimers: readonly QuestionClaimer[];
}

export type QuestionClaimer = (question: string) => ReactNode | null | undefined;

const noop = () => {};

export const defaultServices: ScreenServices = {
  sendAnswer: noop,
  sendCancel: noop,
  sendChat: noop,
  sendExamine: noop,
  scoreboard: { prev: noop, next: noop, clear: noop },
  openExternal: noop,
  reload: () => globalThis.location?.reload(),
  takePlannedMove: () => takePlannedMove(),
  siteOrigin: '',
  isStaff: () => false,
  switchRealm: noop,
  keptCharacter: () => null,
  continueAs: () => globalThis.location?.reload(),
  questionClaimers: [],
};

const ServicesContext = createContext<ScreenServices>(defaultServices);

export function ScreenServicesProvider({ services, children }: { services: ScreenServices; children: ReactNode }) {
  return <ServicesContext.Provider value={services}>{children}</ServicesContext.Provider>;
}

export function useServices(): ScreenServices {
  return useContext(ServicesContext);
}
