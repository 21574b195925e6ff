import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ServerPacket as P } from '../../link/index.ts';
import { harness, pkt } from '../testing.ts';
import { STUCK_BANNER_ID, stuckBanner } from './banners.ts';
import { createStuckDetector, STUCK_LIMIT_MS } from './stuck.ts';

const T0 = Date.UTC(2030, 0, 1);
const NO_BUTTONS = pkt(P.BUTTONS_PACKET, '', '', '', '', '', '', '', '');
const ping = pkt(P.TIMED_PING_PACKET);

function setup() {
  let bringBacks = 0;
  let getState = (): never => {
    throw new Error('no store yet');
  };
  const stuck = createStuckDetector({ getState: () => getState(), banner: stuckBanner(document, () => bringBacks++) });
  const h = harness({ stuck });
  getState = h.state as never;
  h.dispatcher.handle(pkt(P.ACTIVATE_CHAT_PACKET) + NO_BUTTONS);
  return { h, bringBacks: () => bringBacks, banner: () => document.getElementById(STUCK_BANNER_ID) };
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(T0);
});
afterEach(() => {
  vi.useRealTimers();
  document.body.replaceChildren();
});

describe('the stuck detector', () => {
  it('pings every 20 s with no choice: the banner shows at the first ping 45 s on, once; buttons take it away', () => {
    const { h, banner } = setup();
    const shownAt: number[] = [];
    for (let t = 0; t <= 100_000; t += 20_000) {
      vi.setSystemTime(T0 + t);
      h.dispatcher.handle(ping);
      if (banner() && shownAt.length === 0) shownAt.push(t);
    }
    expect(shownAt).toEqual([60_000]);
    expect(document.querySelectorAll(`#${STUCK_BANNER_ID}`)).toHaveLength(1);
    expect(h.calls.filter((c) => c === 'pong')).toHaveLength(6);
    h.dispatcher.handle(pkt(P.BUTTONS_PACKET, 'Look', '', '', '', '', '', '', ''));
    expect(banner()).toBeNull();
  });

  it.each([
    { name: 'a labelled button', packets: pkt(P.BUTTONS_PACKET, '', '', 'Rest', '', '', '', '', '') },
    { name: 'the compass', packets: pkt(P.FULL_BUTTONS_PACKET, '', '', '', '', '', '', '', '') },
    { name: 'an examine sheet', packets: pkt(P.OPEN_EXAMINE_PACKET, 1, 'Ori') },
    { name: 'not in the realm', packets: pkt(P.DEACTIVATE_CHAT_PACKET) },
  ])('$name counts as having a choice', ({ packets }) => {
    const { h, banner } = setup();
    h.dispatcher.handle(packets);
    for (let t = 0; t <= STUCK_LIMIT_MS * 3; t += 20_000) {
      vi.setSystemTime(T0 + t);
      h.dispatcher.handle(ping);
    }
    expect(banner()).toBeNull();
  });

  it.each([
    { name: 'an encounter', apply: (h: ReturnType<typeof harness>) => h.store.dispatch({ type: 'dialog/setEncounter', payload: { foe: 'Orc' } } as never) },
    { name: 'the card-game table', apply: (h: ReturnType<typeof harness>) => h.store.dispatch({ type: 'STORY_BJ', bj: { hand: [] } } as never) },
    { name: 'the forge offer', apply: (h: ReturnType<typeof harness>) => h.store.dispatch({ type: 'STORY_FORGE', forge: { item: 'Sword' } } as never) },
  ])('an overlay ($name) counts as a choice', ({ apply }) => {
    const { h, banner } = setup();
    apply(h);
    for (let t = 0; t <= STUCK_LIMIT_MS * 3; t += 20_000) {
      vi.setSystemTime(T0 + t);
      h.dispatcher.handle(ping);
    }
    expect(banner()).toBeNull();
  });

  it('a choice between pings starts the count again', () => {
    const { h, banner } = setup();
    h.dispatcher.handle(ping);
    vi.setSystemTime(T0 + 40_000);
    h.dispatcher.handle(pkt(P.STRING_DIALOG_PACKET, 'Your name?'));
    h.store.dispatch({ type: 'dialog/clear' } as never);
    vi.setSystemTime(T0 + 60_000);
    h.dispatcher.handle(ping);
    vi.setSystemTime(T0 + 100_000);
    h.dispatcher.handle(ping);
    expect(banner()).toBeNull();
    vi.setSystemTime(T0 + 105_000);
    h.dispatcher.handle(ping);
    expect(banner()).not.toBeNull();
  });

  it('"Bring them back" runs once and is disabled after the press', () => {
    const { h, banner, bringBacks } = setup();
    for (let t = 0; t <= 60_000; t += 20_000) {
      vi.setSystemTime(T0 + t);
      h.dispatcher.handle(ping);
    }
    const button = banner()!.querySelector('button')!;
    expect(button.textContent).toBe('Bring them back');
    button.click();
    button.click();
    expect(button.disabled).toBe(true);
    expect(bringBacks()).toBe(1);
  });
});
