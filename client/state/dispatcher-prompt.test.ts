import { describe, expect, it } from 'vitest';
import { ServerPacket as P } from '../link/index.ts';
import { harness, pkt } from './testing.ts';

const MENU = ['Look', 'Fight', 'Riddle', 'Games', 'Encounter', 'Forge', 'More', 'Quit'];

describe('the buttons prompt', () => {
  it('keeps the screen as it stood when offered, however late the sign-in reads it', () => {
    const h = harness();
    h.dispatcher.handle(pkt(P.WRITE_LINE_PACKET, 'Who are you?') + pkt(P.BUTTONS_PACKET, ...MENU));
    h.dispatcher.handle(pkt(P.WRITE_LINE_PACKET, 'A later line.'));
    expect(h.prompts[0].kind === 'buttons' && h.prompts[0].screen).toBe('Who are you?');
    expect(JSON.parse(JSON.stringify(h.prompts[0]))).toEqual({ kind: 'buttons', labels: MENU, screen: 'Who are you?' });
  });
});
