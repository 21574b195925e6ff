// Two-factor set-up and a passkey approval, started by chat commands while the realm waits on
// its menu. Each runs as an interlude: it takes the answers meant for it, then gives the menu back.
import { createHmac, randomBytes } from 'node:crypto';
import { C, S, buttons, packet, type ClientPacket } from '../protocol.ts';
import type { World } from './world.ts';

const BASE32 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ234567';

export function base32(bytes: Uint8Array): string {
  let bits = 0;
  let value = 0;
  let out = '';
  for (const byte of bytes) {
    value = (value << 8) | byte;
    bits += 8;
    while (bits >= 5) {
      out += BASE32[(value >>> (bits - 5)) & 31];
      bits -= 5;
    }
  }
  if (bits > 0) out += BASE32[(value << (5 - bits)) & 31];
  return out;
}

export function fromBase32(text: string): Buffer {
  const bytes: number[] = [];
  let bits = 0;
  let value = 0;
  for (const ch of text.toUpperCase().replace(/=+$/, '')) {
    const i = BASE32.indexOf(ch);
    if (i < 0) throw new Error(`not Base32: ${ch}`);
    value = (value << 5) | i;
    bits += 5;
    if (bits >= 8) {
      bytes.push((value >>> (bits - 8)) & 255);
      bits -= 8;
    }
  }
  return Buffer.from(bytes);
}

/** The time-based one-time code (SHA-1, six digits, 30-second steps) for a moment in ms. */
export function totp(secret: Uint8Array, atMs: number, stepSeconds = 30, digits = 6): string {
  const counter = Buffer.alloc(8);
  counter.writeBigUInt64BE(BigInt(Math.floor(atMs / 1000 / stepSeconds)));
  const mac = createHmac('sha1', secret).update(counter).digest();
  const offset = mac[mac.length - 1] & 15;
  const code = (mac.readUInt32BE(offset) & 0x7fffffff) % 10 ** digits;
  return String(code).padStart(digits, '0');
}

/** A typed code checked against this step and one either side, for a phone clock a little off. */
export function checkTotp(secret: Uint8Array, typed: string, atMs: number): boolean {
  const code = typed.replace(/\s+/g, '');
  if (!/^\d{6}$/.test(code)) return false;
  return [-1, 0, 1].some((drift) => totp(secret, atMs + drift * 30_000) === code);
}

export function setupAddress(account: string, secret: string): string {
  return `otpauth://totp/Talvane:${encodeURIComponent(account)}?secret=${secret}&issuer=Talvane`;
}

export interface InterludeHost {
  world: World;
  account: string;
  say(...lines: string[]): void;
  send(text: string): void;
  /** The interlude is over: the realm asks its waiting question again. */
  finish(): void;
  now?: () => number;
}

/** Takes a client answer meant for it (true), or leaves it to the realm's question (false). */
export type Interlude = (p: ClientPacket) => boolean;

/** The accounts that turned two-factor sign-in on, by lower-case name. */
const enrolled = new WeakMap<World, Map<string, string>>();
export const twoFactorSecret = (world: World, account: string) => enrolled.get(world)?.get(account.toLowerCase());

const CODE_QUESTION = 'Enter the six-digit code from your authenticator app:';

function twoFactorSetup(host: InterludeHost): Interlude {
  const secretBytes = randomBytes(20);
  const secret = base32(secretBytes);
  const now = host.now ?? Date.now;
  host.say(`Two-factor set-up. Your Base32 setup key: ${secret}`, `TALVANE_MFA_SETUP:${setupAddress(host.account, secret)}`);
  host.send(packet(S.PASSWORD_DIALOG, CODE_QUESTION));
  let tries = 0;
  return (p) => {
    if (p.code === C.CANCEL) {
      host.say('Two-factor set-up cancelled; nothing changed.');
      host.finish();
      return true;
    }
    if (p.code !== C.RESPONSE) return false;
    if (checkTotp(secretBytes, p.field ?? '', now())) {
      const list = enrolled.get(host.world) ?? new Map<string, string>();
      list.set(host.account.toLowerCase(), secret);
      enrolled.set(host.world, list);
      host.say('Two-factor sign-in is on for this account.');
      host.finish();
    } else if (++tries >= 3) {
      host.say('That code is not right. Two-factor set-up cancelled; nothing changed.');
      host.finish();
    } else {
      host.say('That code is not right. Try the newest code from your app.');
      host.send(packet(S.PASSWORD_DIALOG, CODE_QUESTION));
    }
    return true;
  };
}

const WAITING = ['', '', '', '', '', '', '', 'Cancel'];

/** A passkey approval (the `verify` purpose): Done once the ticket is used, or Cancel. */
function passkeyApproval(host: InterludeHost): Interlude {
  const ticket = host.world.issuePasskeyTicket('verify');
  let used = false;
  host.say(`TALVANE_PASSKEY:verify:${ticket}`);
  host.send(buttons(WAITING));
  host.world.onTicketUsed(ticket, () => {
    used = true;
    host.send(buttons(['Done', ...WAITING.slice(1)]));
  });
  return (p) => {
    if (p.code === C.CANCEL) return true;
    if (p.code !== C.RESPONSE) return false;
    const answer = (p.field ?? '').trim();
    if (answer === '7') {
      host.say('The approval was cancelled.');
      host.finish();
    } else if (answer === '0' && used) {
      host.say('Approved with your passkey.');
      host.finish();
    }
    return true;
  };
}

/** The interlude a chat command starts, if it is one of these. */
export function interludeCommand(command: string, host: InterludeHost): Interlude | null {
  if (command === '/2fa') return twoFactorSetup(host);
  if (command === '/approve') return passkeyApproval(host);
  return null;
}
