// Two-factor set-up and passkey approval in the demo realm, and the passkey service's faults.
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { C, S, clientPacket } from '../protocol.ts';
import { startRealmSim, type RealmSim } from '../index.ts';
import { Player } from '../testing/player.ts';
import { ResumingClient } from '../testing/resuming-client.ts';
import { base32, checkTotp, fromBase32, setupAddress, totp } from './twofactor.ts';

describe('one-time codes', () => {
  // The SHA-1 test values of RFC 6238, cut to six digits.
  const SEED = Buffer.from('12345678901234567890');
  it.each([
    [59, '287082'],
    [1111111109, '081804'],
    [1111111111, '050471'],
    [1234567890, '005924'],
    [2000000000, '279037'],
  ])('at %i s the code is %s', (seconds, code) => {
    expect(totp(SEED, seconds * 1000)).toBe(code);
  });

  it.each([
    ['this step', true, 0],
    ['the step before', true, -30_000],
    ['the step after', true, 30_000],
    ['two steps off', false, -60_000],
  ])('a code from %s is accepted: %s', (_, ok, drift) => {
    const at = 1_700_000_000_000;
    expect(checkTotp(SEED, totp(SEED, at + drift), at)).toBe(ok);
  });

  it.each(['', '12345', '1234567', 'abcdef'])('%j is never a code', (typed) => {
    expect(checkTotp(SEED, typed, 0)).toBe(false);
  });

  it('Base32 goes there and back', () => {
    const bytes = Buffer.from([0, 1, 2, 250, 251, 252, 253, 254, 255, 7]);
    expect(base32(Buffer.from('foobar'))).toBe('MZXW6YTBOI');
    expect(fromBase32(base32(bytes))).toEqual(bytes);
  });

  it('the set-up address names the account safely', () => {
    expect(setupAddress('Frodo Baggins', 'ABC')).toBe('otpauth://totp/Talvane:Frodo%20Baggins?secret=ABC&issuer=Talvane');
  });
});

describe('the realm’s interludes', () => {
  let sim: RealmSim;
  beforeAll(async () => {
    sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
  });
  afterAll(() => sim.close());
  const clients: ResumingClient[] = [];
  afterEach(() => {
    sim.faults.clear();
    for (const c of clients.splice(0)) c.leave();
  });

  async function inRealm(account: string) {
    const client = new ResumingClient(sim.relayUrl('main')).start();
    clients.push(client);
    const p = new Player(client);
    await p.enter(account);
    return { client, p };
  }

  it('/2fa: the key, the address, a code question; a wrong code, then the right one turns it on', async () => {
    const { p } = await inRealm('frodo');
    p.chat('/2fa');
    const keyLine = (await p.line((l) => l.startsWith('Two-factor set-up. Your Base32 setup key: '))).args[0];
    const secret = keyLine.split(': ')[1];
    expect(secret).toMatch(/^[A-Z2-7]{32}$/);
    await p.line((l) => l === `TALVANE_MFA_SETUP:otpauth://totp/Talvane:frodo?secret=${secret}&issuer=Talvane`);
    await p.expect(S.PASSWORD_DIALOG);
    p.answer('000000' === totp(fromBase32(secret), Date.now()) ? '111111' : '000000');
    await p.line((l) => l.startsWith('That code is not right.'));
    await p.expect(S.PASSWORD_DIALOG);
    p.answer(totp(fromBase32(secret), Date.now()));
    await p.line((l) => l === 'Two-factor sign-in is on for this account.');
    // The menu it interrupted is asked again and still answers.
    await p.expect(S.FULL_BUTTONS);
  });

  it('/2fa cancelled changes nothing', async () => {
    const { p, client } = await inRealm('sam');
    p.chat('/2fa');
    await p.expect(S.PASSWORD_DIALOG);
    client.send(clientPacket(C.CANCEL));
    await p.line((l) => l === 'Two-factor set-up cancelled; nothing changed.');
  });

  it('/approve asks for a verify passkey step; Done after the ticket is used, Cancel answers 7', async () => {
    const { p } = await inRealm('merry');
    p.chat('/approve');
    const ticket = (await p.line((l) => /^TALVANE_PASSKEY:verify:[0-9a-f]{64}$/.test(l))).args[0].split(':')[2];
    await p.expect(S.BUTTONS, (a) => a[7] === 'Cancel' && a[0] === '');
    const verified = await fetch(`${sim.httpOrigin}/web-client/passkey/verify`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ ticket, response: { simulated: true } }),
    });
    expect(verified.status).toBe(200);
    await p.expect(S.BUTTONS, (a) => a[0] === 'Done');
    p.answer(0);
    await p.line((l) => l === 'Approved with your passkey.');

    p.chat('/approve');
    await p.line((l) => /^TALVANE_PASSKEY:verify:/.test(l) && !l.endsWith(ticket));
    p.answer(7);
    await p.line((l) => l === 'The approval was cancelled.');
  });

  it.each([
    ['unavailable', 503, '<html><body>Service Unavailable</body></html>'],
    ['no-status', 200, '{"ok":true}'],
  ] as const)('the status service can answer %s', async (fault, status, body) => {
    sim.faults.passkeyStatus(fault);
    const answer = await fetch(`${sim.httpOrigin}/web-client/passkey/status?t=${'a'.repeat(64)}`);
    expect([answer.status, await answer.text()]).toEqual([status, body]);
  });

  it('the status service can hang', async () => {
    sim.faults.passkeyStatus('hang');
    const gaveUp = await fetch(`${sim.httpOrigin}/web-client/passkey/status?t=${'a'.repeat(64)}`, { signal: AbortSignal.timeout(300) }).then(
      () => false,
      () => true,
    );
    expect(gaveUp).toBe(true);
    sim.faults.clear();
    const answer = await fetch(`${sim.httpOrigin}/web-client/passkey/status?t=${'a'.repeat(64)}`);
    expect(await answer.json()).toEqual({ status: 'expired' });
  });
});
