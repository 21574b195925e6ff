// The automatic sign-in: after a reload that meant to keep the character, the sign-in screens
// are answered as the player answered them last, so the same character comes back without a
// question. It also learns, from the player's own answers, how this device signs in.
import type { Answer } from '../../link/index.ts';
import type { AutoSignIn, Prompt } from '../seams.ts';
import type { LoginRecord, ResumeRecord } from './away.ts';
import { AWAY_LOGIN_KEY } from './keys.ts';
import { localStorageOrNull, readRecord, writeRecord, type StorageSource } from './storage.ts';

/** Long enough for a prompt the realm replaces at once (a menu and its follow-up) to be passed by. */
export const ANSWER_DELAY_MS = 250;

const ACCOUNT_QUESTION = /name of your account/i;
const CHARACTER_QUESTION = /^\s*What is the name of the character\?/i;
const CHARACTER_LIST = /which character will you play/i;

/** Which character label stands for `name`: an exact label, else the realm's cut of a long name. */
export function characterLabel(labels: readonly string[], name: string): number {
  const wanted = name.trim().toLowerCase();
  const exact = labels.findIndex((label) => label === wanted);
  if (exact >= 0) return exact;
  return labels.findIndex((label) => label !== '' && wanted.startsWith(label) && (label.length >= wanted.length || label.length >= 6));
}

/** The answer the record gives to a prompt, or null when the player must answer it. */
export function decideAnswer(prompt: Prompt, record: ResumeRecord): Answer | null {
  if (prompt.kind === 'password') return null;
  if (prompt.kind === 'string') {
    if (ACCOUNT_QUESTION.test(prompt.text) && record.account) return record.account;
    if (CHARACTER_QUESTION.test(prompt.text)) return record.character;
    return null;
  }
  const labels = prompt.labels.map((label) => label.trim().toLowerCase());
  const logIn = labels.indexOf('log in');
  if (logIn >= 0) {
    const passkey = labels.indexOf('passkey login');
    return record.passkey === true && passkey >= 0 ? passkey : logIn;
  }
  const load = labels.indexOf('load char');
  if (load >= 0) return load;
  // Only now is the screen's text needed: reading it joins the last story entries.
  if (CHARACTER_LIST.test(prompt.screen)) {
    const label = characterLabel(labels, record.character);
    if (label >= 0) return label;
    const other = labels.indexOf('other');
    if (other >= 0) return other;
  }
  return null;
}

/** What the player's answer to a prompt teaches about this device's sign-in, or null for nothing. */
export function learnedLogin(prompt: Prompt, answer: Answer): Partial<LoginRecord> | null {
  if (prompt.kind === 'string') {
    if (!ACCOUNT_QUESTION.test(prompt.text) || typeof answer !== 'string' || answer.trim() === '') return null;
    return { account: answer.trim().toLowerCase() };
  }
  if (prompt.kind !== 'buttons' || typeof answer !== 'number') return null;
  const label = prompt.labels[answer]?.trim().toLowerCase();
  if (label === 'passkey login') return { passkey: true };
  if (label === 'log in') return { passkey: false };
  return null;
}

const promptKey = (prompt: Prompt) => (prompt.kind === 'buttons' ? `b\n${prompt.labels.join('\n')}` : `${prompt.kind}\n${prompt.text}`);

export interface AutoSignInOptions {
  /** The resume record while it lasts. */
  resumeRecord(): ResumeRecord | null;
  /** Drops the resume record: its answers proved wrong. */
  endResume(): void;
  sendResponse(answer: Answer): void;
  clearDialog(): void;
  local?: StorageSource;
}

export function createAutoSignIn(options: AutoSignInOptions): AutoSignIn & { readonly current: Prompt | null } {
  const local = options.local ?? localStorageOrNull;
  let current: Prompt | null = null;
  // The prompt last answered for the player, until the player answers anything themselves: the
  // same prompt coming straight back means the realm refused the answer ("already in the realm").
  let answered: string | null = null;

  return {
    get current() {
      return current;
    },
    offer(prompt) {
      current = prompt;
      // A password is always the player's; and without a record the prompt is only followed.
      if (prompt.kind === 'password') return;
      const record = options.resumeRecord();
      if (record === null) return;
      const key = promptKey(prompt);
      if (answered !== null && answered === key) {
        answered = null;
        options.endResume();
        return;
      }
      const answer = decideAnswer(prompt, record);
      if (answer === null) return;
      setTimeout(() => {
        if (current !== prompt || options.resumeRecord() === null) return;
        answered = key;
        options.sendResponse(answer);
        options.clearDialog();
      }, ANSWER_DELAY_MS);
    },
    record(answer) {
      answered = null;
      const prompt = current;
      if (prompt === null || prompt.kind === 'password') return;
      const learned = learnedLogin(prompt, answer);
      if (learned === null) return;
      const stored = readRecord(local, AWAY_LOGIN_KEY) ?? {};
      writeRecord(local, AWAY_LOGIN_KEY, { ...stored, ...learned });
    },
  };
}
