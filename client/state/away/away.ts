// Away and resume after reload. On a phone the page is put to sleep without warning: the realm
// is told the player is away in the background, and the character is kept so that a closed
// connection can offer to bring it back. Bringing it back means reloading with a short-lived
// record that lets the next page answer the sign-in screens by itself.
import type { AwayLines } from '../lines/router.ts';
import { AWAY_LOGIN_KEY, AWAY_RESUME_KEY } from './keys.ts';
import {
  localStorageOrNull,
  pastTime,
  readRecord,
  removeKey,
  sessionStorageOrNull,
  writeRecord,
  type StorageSource,
} from './storage.ts';

/** Long enough for a reload and the sign-in screens, short enough that a later visit starts afresh. */
export const RESUME_RECORD_MS = 180_000;
/** The realm answers "/back" at once; by then the kept character is no longer needed. */
export const BACK_FOLLOW_UP_MS = 30_000;

export interface LoginRecord {
  account?: string;
  passkey?: boolean;
}

export interface ResumeRecord {
  character: string;
  account?: string;
  passkey?: boolean;
  at: number;
}

/** The device as the away rule sees it. */
export interface DeviceLook {
  userAgent?: string;
  platform?: string;
  maxTouchPoints?: number;
}

export function isPhoneLike(device: DeviceLook): boolean {
  if (/iphone|ipad|ipod|android|mobile/i.test(device.userAgent ?? '')) return true;
  return /mac/i.test(device.platform ?? '') && (device.maxTouchPoints ?? 0) > 1;
}

export function readLoginRecord(local: StorageSource): LoginRecord {
  const stored = readRecord(local, AWAY_LOGIN_KEY);
  const record: LoginRecord = {};
  if (typeof stored?.account === 'string') record.account = stored.account;
  if (typeof stored?.passkey === 'boolean') record.passkey = stored.passkey;
  return record;
}

/** The resume record as a new page finds it: only a fresh one from the past counts. */
export function readResumeRecord(session: StorageSource, now: number): ResumeRecord | null {
  const stored = readRecord(session, AWAY_RESUME_KEY);
  if (!stored || typeof stored.character !== 'string' || stored.character.trim() === '') return null;
  const at = pastTime(stored.at, now);
  if (at === null || now - at > RESUME_RECORD_MS) return null;
  const record: ResumeRecord = { character: stored.character, at };
  if (typeof stored.account === 'string') record.account = stored.account;
  if (typeof stored.passkey === 'boolean') record.passkey = stored.passkey;
  return record;
}

/** What the away logic reads of the store. */
export interface AwayView {
  dialog: { type?: string };
  chat: { active: boolean };
  character: { name?: string };
}

export interface AwayOptions {
  getState(): AwayView;
  subscribe(listener: () => void): unknown;
  sendChat(text: string): void;
  reload(): void;
  device?: DeviceLook;
  local?: StorageSource;
  session?: StorageSource;
  now?: () => number;
}

export interface Away extends AwayLines {
  /** The page was hidden (true) or shown (false). */
  visibility(hidden: boolean): void;
  /** The character the connection dialogs offer to continue as. */
  keptCharacter(): string | null;
  /** Reloads and signs the kept character back in (a reload alone when none is kept). */
  resumeAfterReload(): void;
  /** Keeps the character in the realm now and resumes after reload: the stuck banner's button. */
  bringBack(): void;
  /** The resume record read at load while it lasts; null once it ended or expired. */
  resumeRecord(): ResumeRecord | null;
  /** Ends the resume after reload (the realm has the character back, or the record proved wrong). */
  endResume(): void;
  readonly state: { readonly supported: boolean; readonly sentBackground: boolean; readonly hiddenAt: number };
}

const connectionAlive = (state: AwayView) => state.dialog.type !== 'connectionClosed' && state.dialog.type !== 'connectionFailed';

export function createAway(options: AwayOptions): Away {
  const { getState, sendChat, reload } = options;
  const local = options.local ?? localStorageOrNull;
  const session = options.session ?? sessionStorageOrNull;
  const now = options.now ?? Date.now;
  const phone = isPhoneLike(options.device ?? globalThis.navigator ?? {});

  let supported = false;
  let sentBackground = false;
  let hiddenAt = 0;
  let kept: string | null = null;
  let resume = readResumeRecord(session, now());
  let backTimer: ReturnType<typeof setTimeout> | null = null;

  options.subscribe(() => {
    // A new connection must announce its own support: the old realm's word no longer holds.
    if (supported && !connectionAlive(getState())) supported = false;
  });

  const characterName = () => {
    const name = getState().character.name;
    return typeof name === 'string' && name.trim() !== '' ? name : null;
  };

  function keepCharacter(): void {
    const name = characterName();
    if (name !== null) kept = name;
  }

  function resumeAfterReload(): void {
    if (kept === null) return reload();
    const login = readLoginRecord(local);
    writeRecord(session, AWAY_RESUME_KEY, { character: kept, ...login, at: now() });
    reload();
  }

  return {
    get state() {
      return { supported, sentBackground, hiddenAt };
    },
    supported() {
      supported = true;
      // The realm has the character: a resume after reload is over.
      resume = null;
      removeKey(session, AWAY_RESUME_KEY);
    },
    signedOut() {
      keepCharacter();
    },
    visibility(hidden) {
      if (hidden) {
        hiddenAt = now();
        if (phone && supported && getState().chat.active && !sentBackground) {
          sentBackground = true;
          keepCharacter();
          sendChat('/afk background');
        }
        return;
      }
      const wasAway = sentBackground;
      hiddenAt = 0;
      sentBackground = false;
      if (!wasAway || !connectionAlive(getState())) return;
      sendChat('/back');
      if (backTimer !== null) clearTimeout(backTimer);
      backTimer = setTimeout(() => {
        backTimer = null;
        if (connectionAlive(getState())) kept = null;
      }, BACK_FOLLOW_UP_MS);
    },
    keptCharacter: () => kept,
    resumeAfterReload,
    bringBack() {
      keepCharacter();
      resumeAfterReload();
    },
    resumeRecord() {
      if (resume !== null && now() - resume.at > RESUME_RECORD_MS) resume = null;
      return resume;
    },
    endResume() {
      resume = null;
      removeKey(session, AWAY_RESUME_KEY);
    },
  };
}
