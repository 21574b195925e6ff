// A passkey request belongs to the game that asked for it: its Done and Cancel are that game's
// buttons. Once the game is gone the request must go too, while the game's own dialogs keep it.
import { describe, expect, it } from 'vitest';
import { ServerPacket as P } from '../../link/index.ts';
import { harness, pkt } from '../../state/testing.ts';
import { clear, setPasskeyRequest, storeScreen } from '../../state/index.ts';

const REQUEST = { purpose: 'login', ticket: 'd'.repeat(64) } as const;

describe('a pending passkey request', () => {
  type Step = (h: ReturnType<typeof harness>) => unknown;
  it.each<[string, boolean, Step]>([
    ['a new handshake', false, (h) => h.dispatcher.handle(pkt(P.HANDSHAKE_PACKET))],
    ['the realm closing the game', false, (h) => h.dispatcher.handle(pkt(P.CLOSE_CONNECTION_PACKET))],
    ['the connection closing', false, (h) => storeScreen(h.store).openDialog('connectionClosed', null)],
    ['the connection failing', false, (h) => storeScreen(h.store).openDialog('connectionFailed', null)],
    ['the game dialogs being cleared', true, (h) => h.store.dispatch(clear())],
    ['an error dialog of the same game', true, (h) => storeScreen(h.store).openDialog('error', 'Oops')],
    ['a question of the same game', true, (h) => h.dispatcher.handle(pkt(P.PASSWORD_DIALOG_PACKET, 'Code?'))],
  ])('after %s the request is kept: %s', (_, kept, step) => {
    const h = harness();
    h.store.dispatch(setPasskeyRequest(REQUEST));
    step(h);
    expect(h.state().dialog.passkeyRequest).toEqual(kept ? REQUEST : undefined);
  });
});
