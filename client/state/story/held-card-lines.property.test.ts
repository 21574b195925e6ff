// The story log looks into the store through its look, which leaves the story growing in place.
// Through the whole story road, however the stream is cut and whoever reads between its pieces,
// everyone must see what a log that only ever takes the tree with getState gives.
import fc from 'fast-check';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Protocol, ServerPacket as P } from '../../link/index.ts';
import { createStoryRouting } from '../lines/index.ts';
import { STORY_LIMIT } from '../slices/messages.ts';
import type { ClientState } from '../store.ts';
import { cutInPieces, harness, pkt } from '../testing.ts';

const storyLine = fc.constantFrom(
  'TALVANE_CARD|fight|monster|The fight with a wight',
  'TALVANE_CARD|victory|victory|The wight is slain!',
  'TALVANE_CARD_END|gHit twice~bLost 6 energy',
  'TALVANE_CARD_END|gLevel 12!|12~40|share',
  'TALVANE_CARD_ONE|find|gem|You find a gem|Among the bones|gA gem|It glitters.',
  // A newer share offer withdraws the older one, whose entry may be waiting to be written.
  'TALVANE_CARD_ONE|find|gem|Second|sub|gGem|extra|share',
  'You hit the wight for 5 damage.',
  'You killed it.',
  'You have earned 1,250 experience.',
  '',
  'The road goes on.',
);
const packet = fc.oneof(
  { weight: 8, arbitrary: storyLine.map((line) => pkt(P.WRITE_LINE_PACKET, line)) },
  // A menu reads the story's last entries for the automatic sign-in.
  { weight: 2, arbitrary: fc.constant(pkt(P.BUTTONS_PACKET, 'Look', 'Fight', '', '', '', '', '', '')) },
  { weight: 1, arbitrary: fc.constant(pkt(P.CLEAR_PACKET)) },
);
const stream = fc.array(packet, { minLength: 1, maxLength: 60 }).map((packets) => packets.join(''));

/**
 * Plays the pieces; `holding` says whether the routing gets the store's look and its hold.
 * `readsAfter` says after which story lines (counted round) a reader takes the story in the
 * middle of the batch, through a look or through getState.
 */
function play(pieces: string[], holding: boolean, readsAfter: readonly ('none' | 'look' | 'getState')[]) {
  let routeLine: (line: string) => void = () => {};
  const h = harness({ routeLine: (line) => route(line) });
  const { store } = h;
  const plain = { dispatch: store.dispatch, getState: store.getState, subscribe: store.subscribe };
  routeLine = createStoryRouting({
    store: holding ? store : plain,
    siteOrigin: 'https://example.org',
    clientVersion: Protocol.clientVersion,
  }).routeLine;
  const readInside: { story: readonly string[]; storyCard: ClientState['storyCard'] }[] = [];
  let lines = 0;
  const route = (line: string) => {
    routeLine(line);
    const read = readsAfter.length === 0 ? 'none' : readsAfter[lines++ % readsAfter.length];
    if (read === 'look') readInside.push(store.look((l) => ({ story: l.storyTail(STORY_LIMIT), storyCard: l.slice('storyCard') })));
    else if (read === 'getState') readInside.push({ story: store.getState().messages.slice(), storyCard: store.getState().storyCard });
  };
  const seen: { list: readonly string[]; copy: string[] }[] = [];
  store.subscribe(() => {
    const list = store.getState().messages;
    seen.push({ list, copy: list.slice() });
  });
  for (const piece of pieces) h.dispatcher.handle(piece);
  for (const { list, copy } of seen) expect(list).toEqual(copy);
  const state: ClientState = h.state();
  return {
    readInside,
    story: state.messages,
    storyCard: state.storyCard,
    screens: h.prompts.map((prompt) => (prompt.kind === 'buttons' ? prompt.screen : prompt.text)),
  };
}

beforeEach(() => {
  vi.spyOn(console, 'debug').mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

describe('card lines held until someone looks', () => {
  it('give the story, and the screens read between them, of lines written at once', () => {
    fc.assert(
      fc.property(stream, fc.array(fc.nat(), { maxLength: 12 }), fc.array(fc.constantFrom('none' as const, 'none' as const, 'look' as const, 'getState' as const), { maxLength: 7 }), (text, cuts, reads) => {
        const pieces = cutInPieces(text, cuts);
        expect(play(pieces, true, reads)).toEqual(play([text], false, reads));
      }),
      { numRuns: 200 },
    );
  });
});
