// Lines that reach past the story to the web site and the account: opening one of the site's
// pages, a passkey request and the two-factor set-up address.
import { setMfaSetupUri, setOpenPage, setPasskeyRequest, type PasskeyRequest } from '../slices/dialog.ts';
import { trimLineEnd } from './text.ts';
import { hasVersionPrefix, recognised, rowOf, SWALLOWED, type LineContext, type LineRow } from './types.ts';

const OPEN_PREFIX = 'TALVANE_OPEN:';
const PAGE_PATH = /^\/[a-z][a-z0-9-]{0,40}\.php$/;
const TICKET_QUERY = /^\?t=[0-9a-f]{64}$/;

/**
 * The address when it names one of the game site's ticket pages, else null. Only such pages may
 * be opened: the line comes from the realm, and anything else could send the player anywhere.
 */
export function acceptedPage(address: string, siteOrigin: string): string | null {
  if (address.length === 0 || address.length > 2048 || /\s/.test(address) || address.includes('#')) return null;
  let url: URL;
  try {
    url = new URL(address);
  } catch {
    return null;
  }
  if (url.origin !== siteOrigin || url.username !== '' || url.password !== '') return null;
  if (!PAGE_PATH.test(url.pathname) || !TICKET_QUERY.test(url.search)) return null;
  return url.href;
}

/** Always the router's: a page that fails a test is dropped, never shown as text. */
const readOpenPage: LineRow = (line, ctx: LineContext) => {
  const page = acceptedPage(trimLineEnd(line).slice(OPEN_PREFIX.length), ctx.siteOrigin);
  if (page === null) return SWALLOWED;
  return hasVersionPrefix(ctx.clientVersion, 'web-') || hasVersionPrefix(ctx.clientVersion, 'dev')
    ? recognised([setOpenPage(page)])
    : recognised([], [{ kind: 'openExternal', url: page }]);
};

export const openPageRow = rowOf([['OPEN:', readOpenPage]]);

const PASSKEY = /^TALVANE_PASSKEY:(register|verify|login):([0-9a-f]{64})$/;

const readPasskey: LineRow = (line) => {
  const m = PASSKEY.exec(trimLineEnd(line));
  return m ? recognised([setPasskeyRequest({ purpose: m[1] as PasskeyRequest['purpose'], ticket: m[2] })]) : null;
};

export const passkeyRow = rowOf([['PASSKEY:', readPasskey]]);

const MFA_PREFIX = 'TALVANE_MFA_SETUP:';

const readMfaSetup: LineRow = (line) => {
  const address = line.slice(MFA_PREFIX.length).trim();
  return address.startsWith('otpauth://totp/') ? recognised([setMfaSetupUri(address)]) : null;
};

export const mfaSetupRow = rowOf([['MFA_SETUP:', readMfaSetup]]);
