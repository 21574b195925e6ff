// Card sequences through the real store: state in, state out.
import { describe, expect, it, vi } from 'vitest';
import { createClientStore, type Settings } from '../index.ts';
import { cardEntry, readCardEntry, type StoryCard } from './card-record.ts';
import { createStoryLog } from './story-log.ts';

function setup(settings: Settings = {}) {
  const store = createClientStore({ settings });
  const actions: { type: string; [k: string]: unknown }[] = [];
  const attention = vi.fn();
  const log = createStoryLog({
    dispatch: (action) => {
      actions.push(action);
      store.dispatch(action);
    },
    getState: () => store.getState(),
    attention,
  });
  const feed = (...lines: string[]) => {
    for (const line of lines) if (!log.cardLine(line)) log.storyLine(line);
  };
  const story = () => store.getState().messages;
  const cards = () => story().map(readCardEntry).filter((card): card is StoryCard => card !== null);
  const types = () => actions.map((a) => a.type);
  return { store, log, feed, story, cards, actions, types, attention };
}

describe('assembling a card', () => {
  it('writes a begin line, three lines and an end line as one entry, added once and updated in place', () => {
    const t = setup();
    t.feed('Before.', 'TALVANE_CARD|fight|monster|The fight with a Barrow-wight', 'You hit it for 5.', 'It hits you for 3.  ', 'You hit it for 4.', 'TALVANE_CARD_END|gHit twice~bLost 6 energy');
    expect(t.story()).toHaveLength(2);
    expect(t.story()[0]).toBe('Before.');
    expect(t.cards()).toEqual([
      {
        id: 1,
        kind: 'fight',
        emblem: 'monster',
        title: 'The fight with a Barrow-wight',
        sub: '',
        lines: ['You hit it for 5.', 'It hits you for 3.', 'You hit it for 4.'],
        chips: [
          { tone: 'good', text: 'Hit twice' },
          { tone: 'bad', text: 'Lost 6 energy' },
        ],
        extra: '',
        done: true,
      },
    ]);
    expect(t.types().filter((type) => type === 'ADD_MESSAGE')).toHaveLength(2);
    expect(t.types().filter((type) => type === 'UPDATE_STORY_CARD')).toHaveLength(4);
    expect(t.store.getState().storyCard.openId).toBeUndefined();
  });

  it('opens the card in the store while it is filled', () => {
    const t = setup();
    t.feed('TALVANE_CARD|find||A chest');
    expect(t.store.getState().storyCard.openId).toBe(1);
    t.feed('TALVANE_CARD_END|');
    expect(t.store.getState().storyCard.openId).toBeUndefined();
  });

  it.each([
    [['', 'First.', '', 'Third.'], ['First.', '', 'Third.']],
    [['   ', 'First.'], ['First.']],
  ])('drops a blank line before the first body line only: %j', (lines, kept) => {
    const t = setup();
    t.feed('TALVANE_CARD|find||Title', ...lines, 'TALVANE_CARD_END|');
    expect(t.cards()[0].lines).toEqual(kept);
  });

  it('keeps the level, percent and share mark of the end line', () => {
    const t = setup();
    t.feed('TALVANE_CARD|victory|victory|The wight is slain!', 'TALVANE_CARD_END|gLevel 12!|12~40|share');
    expect(t.cards()[0]).toMatchObject({ level: 12, percent: 40, share: true, done: true });
  });

  it('does nothing more for an end line without an open card', () => {
    const t = setup();
    t.feed('TALVANE_CARD_END|gStray');
    expect(t.story()).toEqual([]);
    expect(t.types()).toEqual(['STORY_CARD_OPEN']);
  });
});

describe('one-line cards', () => {
  it('adds the card and hides the plain line that follows it', () => {
    const t = setup();
    t.feed('TALVANE_CARD_ONE|find|gem|You find a gem|Among the bones|gA gem~i+1 gem|It glitters faintly.', 'You find a gem.', 'You walk on.');
    expect(t.cards()).toEqual([
      expect.objectContaining({ id: 1, kind: 'find', sub: 'Among the bones', extra: 'It glitters faintly.', lines: [], done: true }),
    ]);
    expect(t.story().slice(1)).toEqual(['You walk on.']);
  });

  it('shows a death card only as the overlay', () => {
    const t = setup();
    t.feed('TALVANE_CARD_ONE|death|death|You have died|Slain by a wight|bLost a life|Killed~Rest well', 'You died.');
    expect(t.story()).toEqual([]);
    expect(t.store.getState().storyCard.death).toMatchObject({ kind: 'death', title: 'You have died', extra: 'Killed~Rest well' });
  });
});

describe('a victory takes back the kill lines', () => {
  it('removes a trailing kill line, blank line and experience line before the victory card', () => {
    const t = setup();
    t.feed('TALVANE_CARD|fight|monster|The fight with a wight', 'You hit it.', 'TALVANE_CARD_END|gHit');
    t.feed('You killed it.', '', 'You have earned 1,250 experience.');
    expect(t.story()).toHaveLength(4);
    t.feed('TALVANE_CARD|victory|victory|The wight is slain!');
    expect(t.story()).toHaveLength(2);
    expect(t.cards().map((card) => card.kind)).toEqual(['fight', 'victory']);
    const at = t.types().indexOf('TAKE_BACK_KILL_LINES');
    expect(at).toBeGreaterThan(-1);
    expect(t.types().indexOf('ADD_MESSAGE', at)).toBeGreaterThan(at);
  });

  it('leaves a story that ends in blank lines alone', () => {
    const t = setup();
    t.feed('You rest.', '', '  ', 'TALVANE_CARD|victory|victory|Won');
    expect(t.story().slice(0, 3)).toEqual(['You rest.', '', '  ']);
  });

  it('takes the kill lines out of the fight card they were written into', () => {
    const t = setup();
    t.feed('TALVANE_CARD|fight|monster|The fight with a wight', 'You hit it.', 'You killed it.', 'You have earned 30 experience.', 'TALVANE_CARD_END|gWon');
    t.feed('TALVANE_CARD|victory|victory|The wight is slain!');
    expect(t.cards()[0].lines).toEqual(['You hit it.']);
  });
});

describe('a card whose entry left the story', () => {
  it('is written anew at the end when the 501st entry pushed it out', () => {
    const t = setup();
    t.feed('TALVANE_CARD|find||A long tale', 'Line one.');
    for (let i = 0; i < 500; i++) t.store.dispatch({ type: 'ADD_MESSAGE', message: `other ${i}` });
    expect(t.story()).toHaveLength(500);
    expect(t.cards()).toEqual([]);
    t.feed('Line two.');
    expect(t.story()).toHaveLength(500);
    const last = readCardEntry(t.story()[499]);
    expect(last).toMatchObject({ id: 2, title: 'A long tale', lines: ['Line two.'], done: false });
    expect(t.store.getState().storyCard.openId).toBe(2);
  });

  it('restarts an open card after the story was cleared', () => {
    const t = setup();
    t.feed('TALVANE_CARD|fight|monster|The fight with a rat', 'You hit it.');
    t.store.dispatch({ type: 'CLEAR_MESSAGES' });
    t.feed('It bites you.', 'TALVANE_CARD_END|gWon');
    expect(t.cards()).toEqual([expect.objectContaining({ id: 2, lines: ['It bites you.'], done: true })]);
  });

  it('finishes a fight whose entry is gone with its result only', () => {
    const t = setup();
    t.feed('TALVANE_CARD|fight|monster|The fight with a rat', 'You hit it.');
    t.store.dispatch({ type: 'CLEAR_MESSAGES' });
    t.feed('TALVANE_CARD_END|gWon');
    expect(t.cards()).toEqual([expect.objectContaining({ id: 1, lines: [], chips: [{ tone: 'good', text: 'Won' }] })]);
  });

  it('is not written again when it has neither lines nor chips', () => {
    const t = setup();
    t.feed('TALVANE_CARD|find||Nothing');
    t.store.dispatch({ type: 'CLEAR_MESSAGES' });
    t.feed('TALVANE_CARD_END|');
    expect(t.story()).toEqual([]);
  });
});

describe('sharing', () => {
  const shares = (t: ReturnType<typeof setup>) => t.cards().map((card) => [card.id, card.share, card.shared]);

  it('passes the share offer to the newest card, and keeps a shared one', () => {
    const t = setup();
    t.feed('TALVANE_CARD|victory|victory|First', 'TALVANE_CARD_END|gLevel 2!|2~10|share');
    t.feed('TALVANE_CARD_ONE|find|gem|Second|sub|gGem|extra|share', 'skipped');
    expect(shares(t)).toEqual([
      [1, false, undefined],
      [2, true, undefined],
    ]);
    t.log.share(2);
    t.feed('TALVANE_CARD|victory|victory|Third', 'TALVANE_CARD_END|gLevel 3!|3~0|share');
    expect(shares(t)).toEqual([
      [1, false, undefined],
      [2, true, true],
      [3, true, undefined],
    ]);
    // A withdrawn offer is written as the whole record would be.
    for (const entry of t.story()) expect(entry).toBe(cardEntry(readCardEntry(entry)!));
  });

  it('marks a card that is no longer in the story without writing it', () => {
    const t = setup();
    t.feed('TALVANE_CARD_ONE|death|death|You died|s|c|x|share');
    t.log.share(1);
    expect(t.story()).toEqual([]);
    t.feed('TALVANE_CARD_ONE|find|gem|Later|s|c|x|share');
    expect(shares(t)).toEqual([[2, true, undefined]]);
  });
});

describe('the card table and the forge', () => {
  const table = 'TALVANE_BJ|10h.7c|9s.?|17|?|50|450|play||0|0';

  it('keeps the talk across table lines and swallows the chatter', () => {
    const t = setup();
    t.feed(table);
    expect(t.store.getState().storyCard.bj).toMatchObject({ yourTotal: 17, talk: '' });
    t.feed('  The gambler grins.  ', 'Your hand: 10 and 7', 'You put 1,000 gold on the crate.', '', table);
    expect(t.store.getState().storyCard.bj).toMatchObject({ talk: 'The gambler grins.' });
    expect(t.story()).toEqual([]);
    t.feed('TALVANE_BJ_END', 'You leave the table.');
    expect(t.store.getState().storyCard.bj).toBeUndefined();
    expect(t.story()).toEqual(['You leave the table.']);
  });

  it('turns the forge offer to done with the chips of the next end line', () => {
    const t = setup();
    t.feed('TALVANE_FORGE|Sword~1~2|Shield~2~3');
    expect(t.store.getState().storyCard.forge).toEqual({
      pieces: [
        { piece: 'Sword', now: 1, after: 2 },
        { piece: 'Shield', now: 2, after: 3 },
      ],
      phase: 'offer',
      chips: [],
    });
    t.feed('TALVANE_CARD|find|smithy|The forge', 'Hammer rings on anvil.', 'TALVANE_CARD_END|gSword +1');
    expect(t.store.getState().storyCard.forge).toMatchObject({ phase: 'done', chips: [{ tone: 'good', text: 'Sword +1' }] });
    expect(t.cards()[0].lines).toEqual(['Hammer rings on anvil.']);
  });
});

describe('with story cards off', () => {
  it.each([[{ uiStyle: 'legacy' }], [{ uiStyle: 'terminal' }], [{ storyCards: false }]])('%j: card lines never show, plain lines all do', (settings) => {
    const t = setup(settings);
    t.feed(
      'TALVANE_CARD|fight|monster|The fight',
      '',
      'You hit it.',
      'TALVANE_CARD_END|gWon|1~2|share',
      'TALVANE_CARD_ONE|find|gem|Gem|s|c|x',
      'After the gem.',
      'TALVANE_BJ|1s|2s|3|?|1|1|play||0',
      'Your hand: 1',
    );
    expect(t.story()).toEqual(['', 'You hit it.', 'After the gem.', 'Your hand: 1']);
    expect(t.store.getState().storyCard).toEqual({});
  });

  it('forgets a card opened before the switch, and clears the table and the forge', () => {
    const t = setup();
    t.feed('TALVANE_CARD|find||Open', 'TALVANE_BJ|1s|2s|3|?|1|1|play||0', 'TALVANE_FORGE|Sword~1~2');
    t.store.dispatch({ type: 'settings/update', payload: { uiStyle: 'legacy' } });
    t.feed('TALVANE_BJ_END', 'TALVANE_CARD_END|', 'Plain.');
    expect(t.store.getState().storyCard).toEqual({});
    expect(t.story().at(-1)).toBe('Plain.');
  });
});

describe('story lines', () => {
  it('asks for attention for every story line, shown or taken by a card', () => {
    const t = setup();
    t.feed('One.', 'TALVANE_CARD|find||T', 'Two.');
    expect(t.attention).toHaveBeenCalledTimes(2);
  });

  it('never lets a realm line pass for a card entry', () => {
    const t = setup();
    t.feed('TALVANE_CARD|find||Mine', '\u0001CARD{"id":1,"kind":"forged"}', 'Fill.');
    expect(t.cards()).toEqual([expect.objectContaining({ id: 1, title: 'Mine' })]);
    expect(t.cards()[0].lines).toEqual(['\u0001CARD{"id":1,"kind":"forged"}', 'Fill.']);
    t.feed('TALVANE_CARD_END|', '\u0001CARD{"id":1,"kind":"forged"}');
    expect(t.story().at(-1)).toBe('CARD{"id":1,"kind":"forged"}');
  });
});
