// Staying signed in against the demo realm over the relay: keys handed out, renewed, revoked
// and signed out, as the client sees them in the story.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { S } from '../protocol.ts';
import { startRealmSim, type RealmSim } from '../index.ts';
import { handshake, Player } from '../testing/player.ts';
import { ResumingClient } from '../testing/resuming-client.ts';
import { isRealmAccountName, revokeSignInKey, signInSettings } from './signin.ts';

const KEY_LINE = /^TALVANE_SIGNIN_KEY:([0-9a-f]{64})(?::(.*))?$/;

describe('sign-in keys in the demo realm', () => {
  let sim: RealmSim;
  beforeAll(async () => {
    sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
  });
  afterAll(() => sim.close());

  /** Signs in with a password and says "Yes"; returns the player and the key line's parts. */
  async function keep(account: string) {
    const client = new ResumingClient(sim.relayUrl('main')).start();
    const p = new Player(client);
    await p.expect(S.HANDSHAKE);
    for (const a of handshake()) p.answer(a);
    await p.expect(S.BUTTONS, (a) => a[0] === 'Log in');
    p.answer(0);
    await p.expect(S.STRING_DIALOG);
    p.answer(account);
    await p.expect(S.PASSWORD_DIALOG);
    p.answer('mellon');
    await p.expect(S.BUTTONS, (a) => a[0] === 'Yes');
    p.answer(0);
    const m = KEY_LINE.exec((await p.line((l) => KEY_LINE.test(l), 'the key line')).args[0])!;
    return { client, p, key: m[1], name: m[2] };
  }

  /** Connects offering a key; returns the player and the first sign-in line the realm sends. */
  async function comeBack(key: string) {
    const client = new ResumingClient(sim.relayUrl('main')).start();
    const p = new Player(client);
    await p.expect(S.HANDSHAKE);
    for (const a of handshake({ signInWith: key })) p.answer(a);
    const said = (await p.line((l) => l.startsWith('TALVANE_SIGNIN'), 'a sign-in line')).args[0];
    return { client, p, said };
  }

  it.each([
    ['Frodo', true],
    ['\u4e00'.repeat(63), true],
    ['𠀀'.repeat(63), true],
    ['\u4e00'.repeat(64), false],
    ['', false],
    ['tab\there', false],
    ['c1\u0085', false],
  ])('takes %j as an account name: %s', (name, ok) => {
    expect(isRealmAccountName(name)).toBe(ok);
  });

  it('renews the key at every sign-in with it, and refuses the used one', async () => {
    const first = await keep('Frodo');
    expect(first.name).toBe('Frodo');
    first.client.leave();
    const back = await comeBack(first.key);
    const renewed = KEY_LINE.exec(back.said);
    expect(renewed?.[2]).toBe('Frodo');
    expect(renewed?.[1]).not.toBe(first.key);
    back.client.leave();
    expect((await comeBack(first.key)).said).toBe('TALVANE_SIGNIN_FAILED');
  });

  it('refuses a key revoked in the realm', async () => {
    const kept = await keep('Sam');
    kept.client.leave();
    expect(revokeSignInKey(sim.world, kept.key)).toBe(true);
    expect((await comeBack(kept.key)).said).toBe('TALVANE_SIGNIN_FAILED');
  });

  it('hands out unnamed keys when asked to', async () => {
    signInSettings(sim.world).unnamedKeys = true;
    try {
      const kept = await keep('Merry');
      expect(kept.name).toBeUndefined();
      kept.client.leave();
    } finally {
      signInSettings(sim.world).unnamedKeys = false;
    }
  });

  it.each([
    ['/signout', 'TALVANE_SIGNIN_FORGET:Pippin', [false, true]],
    ['/signout everywhere', 'TALVANE_SIGNIN_FORGET', [false, false]],
  ])('%s forgets this device, or every device, of the account', async (command, said, stillKnown) => {
    const other = await keep('Pippin');
    other.client.leave();
    const here = await keep('Pippin');
    await here.p.line((l) => /which character will you play/i.test(l));
    here.p.answer(0);
    await here.p.expect(S.ACTIVATE_CHAT);
    here.p.chat(command);
    await here.p.line((l) => l === said);
    expect([sim.world.signInKeys.has(here.key), sim.world.signInKeys.has(other.key)]).toEqual(stillKnown);
    here.client.leave();
  });
});
