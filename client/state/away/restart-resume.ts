// Keeps the character in play through an announced realm restart: the realm hands out a resume
// pass while the character plays; when it announces a restart and the socket then drops, the
// client reconnects by itself and answers the handshake with that pass. A reload while resuming
// carries on from session storage, so the wait is shared across pages.
import { clearButtons, clearCharacter, clearPlayers, deactivateChat } from '../actions.ts';
import { parseRestartLine } from '../lines/session.ts';
import { isHex64 } from '../lines/text.ts';
import type { RealmRestart } from '../seams.ts';
import { clear as clearDialog, setCurrent } from '../slices/dialog.ts';
import { pastTime, readText, removeKey, sessionStorageOrNull, writeText, type StorageSource } from './storage.ts';

export const RESUME_PASS_KEY = 'talvane.resume.pass';
export const RESUME_SINCE_KEY = 'talvane.resume.since';

/** After this long without the character back, the player is better served by signing in. */
export const RESUME_LIMIT_MS = 90_000;

export type ResumeNote = 'restarting' | 'reconnecting' | 'back' | 'failed' | 'gaveUp';

export const RESUME_NOTE_TEXT: Readonly<Record<ResumeNote, string>> = {
  restarting: 'The realm blinks for a new version…',
  reconnecting: 'The realm blinks for a new version… coming back',
  back: 'Back in the realm.',
  failed: 'Your place could not be kept through the restart. Please sign in again.',
  gaveUp: 'The realm is taking longer than usual to come back.',
};

const NOTE_MS = { back: 3000, failed: 10_000, gaveUp: 12_000 } as const;

/** Where the notes are shown: the resume banner. */
export interface ResumeNotes {
  show(note: ResumeNote): void;
  clear(): void;
}

/** What a reconnect needs that is made after this logic: the dispatcher's reader and the connection. */
export interface ResumeLink {
  resetReader(): void;
  reconnect(): void;
}

export interface RestartResumeOptions {
  dispatch(action: { type: string }): unknown;
  /** The character's name now, or null when none is in the realm. */
  characterName(): string | null;
  notes: ResumeNotes;
  /**
   * Takes down the scene on screen (card table, forge, death card, encounter): the game it
   * belonged to is over, and a reconnect must not show it over the next one.
   */
  takeDownScene?(): void;
  storage?: StorageSource;
  now?: () => number;
}

export interface RestartResume extends RealmRestart {
  /** Hands in the reader reset and the reconnect once the dispatcher and connection exist. */
  bind(link: ResumeLink): void;
  /** A look at the state, for tests and diagnostics. */
  readonly state: {
    readonly pass: string | null;
    readonly restarting: boolean;
    readonly resuming: boolean;
    readonly attempt: number;
    readonly startedAt: number;
    readonly attemptPending: boolean;
  };
}

/** The wait before an attempt: the announced time for the first, then a short back-off. */
export function attemptWait(attempt: number, announcedSeconds: number): number {
  if (attempt === 0) {
    const seconds = Number.isFinite(announcedSeconds) ? announcedSeconds : 5;
    return Math.min(15, Math.max(1, seconds)) * 1000;
  }
  return Math.min(attempt, 5) * 1000;
}

export function createRestartResume(options: RestartResumeOptions): RestartResume {
  const { dispatch, notes } = options;
  const storage = options.storage ?? sessionStorageOrNull;
  const now = options.now ?? Date.now;
  let link: ResumeLink | null = null;

  let pass: string | null = null;
  let passCharacter: string | null = null;
  let restarting = false;
  let announced = 5;
  let resuming = false;
  let startedAt = 0;
  let attempt = 0;
  let reconnectTimer: ReturnType<typeof setTimeout> | null = null;
  let noteTimer: ReturnType<typeof setTimeout> | null = null;

  // At page load: a pass kept by an earlier page, and a resume that page had begun.
  const storedPass = readText(storage, RESUME_PASS_KEY);
  if (storedPass !== null && isHex64(storedPass)) pass = storedPass;
  else if (storedPass !== null) removeKey(storage, RESUME_PASS_KEY);
  const since = pastTime(readText(storage, RESUME_SINCE_KEY), now());
  // Without a pass there is nothing to resume with: the handshake would end it at once.
  if (pass !== null && since !== null && now() - since < RESUME_LIMIT_MS) {
    resuming = true;
    startedAt = since;
    attempt = 1;
  } else removeKey(storage, RESUME_SINCE_KEY);

  function cancelNoteTimer(): void {
    if (noteTimer !== null) clearTimeout(noteTimer);
    noteTimer = null;
  }

  function note(kind: ResumeNote, ms?: number): void {
    cancelNoteTimer();
    notes.show(kind);
    if (ms !== undefined) {
      noteTimer = setTimeout(() => {
        noteTimer = null;
        notes.clear();
      }, ms);
    }
  }

  function removeNote(): void {
    cancelNoteTimer();
    notes.clear();
  }

  function forgetPass(): void {
    pass = null;
    passCharacter = null;
    removeKey(storage, RESUME_PASS_KEY);
    removeKey(storage, RESUME_SINCE_KEY);
  }

  function stopResuming(): void {
    if (reconnectTimer !== null) clearTimeout(reconnectTimer);
    reconnectTimer = null;
    restarting = false;
    resuming = false;
    attempt = 0;
    startedAt = 0;
    removeKey(storage, RESUME_SINCE_KEY);
  }

  function giveUp(): void {
    stopResuming();
    forgetPass();
    note('gaveUp', NOTE_MS.gaveUp);
    dispatch(clearCharacter());
    dispatch(setCurrent({ type: 'connectionFailed', data: null }));
  }

  const overLimit = () => now() - startedAt > RESUME_LIMIT_MS;

  function scheduleAttempt(): void {
    if (overLimit()) return giveUp();
    if (reconnectTimer !== null) clearTimeout(reconnectTimer);
    reconnectTimer = setTimeout(fireAttempt, attemptWait(attempt, announced));
  }

  function fireAttempt(): void {
    reconnectTimer = null;
    if (!resuming) return;
    // A page that slept past the limit must not connect once more after it.
    if (overLimit()) return giveUp();
    attempt++;
    if (attempt >= 2) note('reconnecting');
    try {
      link?.resetReader();
      dispatch(clearPlayers());
      dispatch(clearButtons());
      dispatch(deactivateChat());
      dispatch(clearDialog());
      options.takeDownScene?.();
      link?.reconnect();
    } catch (error) {
      console.error('Could not reconnect to resume:', error);
    }
  }

  return {
    bind(next) {
      link = next;
    },
    get state() {
      return { pass, restarting, resuming, attempt, startedAt, attemptPending: reconnectTimer !== null };
    },
    line(text) {
      const event = parseRestartLine(text);
      switch (event.kind) {
        case 'resume':
          pass = event.pass;
          passCharacter = options.characterName() || null;
          writeText(storage, RESUME_PASS_KEY, pass);
          if (resuming) {
            stopResuming();
            note('back', NOTE_MS.back);
          }
          return;
        case 'restarting':
          restarting = true;
          announced = event.seconds;
          note('restarting');
          return;
        case 'resumeFailed': {
          const was = resuming;
          stopResuming();
          forgetPass();
          if (was) {
            note('failed', NOTE_MS.failed);
            dispatch(clearCharacter());
          }
          return;
        }
        case 'ignored':
          return;
      }
    },
    shutdown() {
      if (restarting || resuming) return true;
      forgetPass();
      return false;
    },
    closed() {
      if (resuming) {
        if (reconnectTimer === null) scheduleAttempt();
        return true;
      }
      if (restarting) {
        restarting = false;
        resuming = true;
        startedAt = now();
        attempt = 0;
        writeText(storage, RESUME_SINCE_KEY, String(startedAt));
        scheduleAttempt();
        return true;
      }
      forgetPass();
      return false;
    },
    resumeWith: () => (resuming ? pass : null),
    handshake() {
      if (resuming && pass === null) {
        stopResuming();
        removeNote();
        dispatch(clearCharacter());
      }
    },
    forget() {
      stopResuming();
      forgetPass();
    },
    characterChanged(name) {
      if (pass !== null && passCharacter !== null && name && name !== passCharacter) forgetPass();
    },
    leftRealm() {
      if (!restarting && !resuming) forgetPass();
    },
  };
}
