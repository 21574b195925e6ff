// Lines about the session rather than the story: the realm restart, sign-in keys, the staff
// flag, the alerts ticket and being away. The restart and sign-in lines are "always" lines:
// whatever follows their prefixes, the line is theirs and never reaches the story.
import { isHex64, trimLineEnd } from './text.ts';
import { recognised, rowOf, type LineRow } from './types.ts';

export type RestartEvent =
  | { kind: 'resume'; pass: string }
  | { kind: 'restarting'; seconds: number }
  | { kind: 'resumeFailed' }
  | { kind: 'ignored' };

const RESTARTING = /^TALVANE_RESTARTING:(\d{1,6})$/;

/** What a "TALVANE_RESUME…" or "TALVANE_RESTARTING…" line means to the realm-restart logic. */
export function parseRestartLine(line: string): RestartEvent {
  const text = trimLineEnd(line);
  if (text.startsWith('TALVANE_RESUME:')) {
    const pass = text.slice('TALVANE_RESUME:'.length);
    return isHex64(pass) ? { kind: 'resume', pass } : { kind: 'ignored' };
  }
  if (text === 'TALVANE_RESUME_FAILED') return { kind: 'resumeFailed' };
  const restarting = RESTARTING.exec(text);
  if (restarting) return { kind: 'restarting', seconds: Number(restarting[1]) };
  return { kind: 'ignored' };
}

const readRestart: LineRow = (line) => recognised([], [{ kind: 'restart', line }]);

export const restartRow = rowOf([
  ['RESUME', readRestart],
  ['RESTARTING', readRestart],
]);

export type SignInEvent =
  | { kind: 'key'; key: string; name: string }
  | { kind: 'keyUnnamed'; key: string }
  | { kind: 'failed' }
  | { kind: 'forgetAll' }
  | { kind: 'forget'; name: string }
  | { kind: 'switch'; name: string }
  | { kind: 'ignored' };

/**
 * 1 to 63 UTF-16 code units, none below 32 and none from 127 to 159. The host refuses the C1
 * controls (128 to 159) in a stored name; a name it would refuse must never reach the kept
 * list, whose write would then fail and forget every kept account.
 */
export function isAccountName(name: string): boolean {
  if (name.length < 1 || name.length > 63) return false;
  for (let i = 0; i < name.length; i++) {
    const c = name.charCodeAt(i);
    if (c < 32 || (c >= 127 && c <= 159)) return false;
  }
  return true;
}

function stripLineBreaks(line: string): string {
  let end = line.length;
  while (end > 0 && (line.charCodeAt(end - 1) === 13 || line.charCodeAt(end - 1) === 10)) end--;
  return line.slice(0, end);
}

/**
 * What a "TALVANE_SIGNIN…" line asks of the sign-in key store. Only carriage returns and line
 * feeds are stripped: an account name may end in a blank.
 */
export function parseSignInLine(line: string): SignInEvent {
  const text = stripLineBreaks(line);
  const keyPrefix = 'TALVANE_SIGNIN_KEY:';
  if (text.startsWith(keyPrefix)) {
    const key = text.slice(keyPrefix.length, keyPrefix.length + 64);
    if (!isHex64(key)) return { kind: 'ignored' };
    const rest = text.slice(keyPrefix.length + 64);
    if (rest === '') return { kind: 'keyUnnamed', key };
    if (!rest.startsWith(':')) return { kind: 'ignored' };
    const name = rest.slice(1);
    return isAccountName(name) ? { kind: 'key', key, name } : { kind: 'ignored' };
  }
  if (text === 'TALVANE_SIGNIN_FAILED') return { kind: 'failed' };
  if (text === 'TALVANE_SIGNIN_FORGET') return { kind: 'forgetAll' };
  for (const [prefix, kind] of [
    ['TALVANE_SIGNIN_FORGET:', 'forget'],
    ['TALVANE_SIGNIN_SWITCH:', 'switch'],
  ] as const) {
    if (text.startsWith(prefix)) {
      const name = text.slice(prefix.length);
      return isAccountName(name) ? { kind, name } : { kind: 'ignored' };
    }
  }
  return { kind: 'ignored' };
}

export const signInRow = rowOf([['SIGNIN', (line) => recognised([], [{ kind: 'signIn', line }])]]);

/** TALVANE_REALMS:(staff|player) */
const readRealms: LineRow = (line) => {
  const text = trimLineEnd(line);
  if (text === 'TALVANE_REALMS:staff') return recognised([], [{ kind: 'staffFlag', staff: true }]);
  if (text === 'TALVANE_REALMS:player') return recognised([], [{ kind: 'staffFlag', staff: false }]);
  return null;
};

export const realmsRow = rowOf([['REALMS:', readRealms]]);

const PUSH_PREFIX = 'TALVANE_PUSHTOKEN:';

const readPushToken: LineRow = (line) => {
  const ticket = trimLineEnd(line).slice(PUSH_PREFIX.length);
  return isHex64(ticket) ? recognised([], [{ kind: 'alertsTicket', ticket }]) : null;
};

export const pushTokenRow = rowOf([['PUSHTOKEN:', readPushToken]]);

export const awayRow = rowOf([
  ['AWAY:1', (line) => (trimLineEnd(line) === 'TALVANE_AWAY:1' ? recognised([], [{ kind: 'away', event: 'supported' }]) : null)],
  ['AWAY_SIGNED_OUT', (line) => (trimLineEnd(line) === 'TALVANE_AWAY_SIGNED_OUT' ? recognised([], [{ kind: 'away', event: 'signedOut' }]) : null)],
]);
