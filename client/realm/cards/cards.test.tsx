import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import fc from 'fast-check';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { contrastRatio } from '../../screen/kit/readable-accent.ts';
import { PALETTES, parseHex } from '../../screen/kit/palettes.ts';
import { CARD_ENTRY_PREFIX, readCardEntry, type StoryCard } from '../../state/story/index.ts';
import { renderRealm } from '../testing.tsx';
import { deathParts, DeathCard } from './DeathCard.tsx';
import { ButtonEncounter, DwarfLock, turnDial } from './Encounters.tsx';
import { EMBLEM_COLOURS, EMBLEMS, emblemColours, knownEmblem } from './emblems.ts';
import { earlierLinesLabel, levelFill } from './fight-lines.ts';
import { runeStrokes } from './lock-rune.ts';
import { rollDurationMs, rollingChip, rollText } from './number-roll.ts';
import { StoryCardView } from './StoryCardView.tsx';

afterEach(cleanup);

const card = (over: Partial<StoryCard>): StoryCard => ({ id: 1, kind: 'find', emblem: 'gem', title: 'A find', sub: '', lines: [], chips: [], extra: '', done: true, ...over });
const eight = (...labels: string[]) => [...labels, ...Array(8 - labels.length).fill('')];

describe('number roll', () => {
  it.each<[string, number | null]>([
    ['+1,250 xp', 1250],
    ['1250 gold', 1250],
    ['+2 gems', 2],
    ['1 gem', null],
    ['+1,25 xp', null],
    ['gold 1250', null],
    ['+1,250', null],
  ])('%j rolls to %j', (text, value) => {
    expect(rollingChip(text)?.value ?? null).toBe(value);
  });

  it('rolls +1,250 over 786 ms with the cubic ease-out and ends on its own text', () => {
    const chip = rollingChip('+1,250 xp')!;
    expect(rollDurationMs(1250)).toBe(786);
    expect(rollText(chip, 0)).toBe('+0 xp');
    expect(rollText(chip, 393)).toBe(`+${Math.floor(1250 * (1 - 0.5 ** 3)).toLocaleString('en-US')} xp`);
    expect(rollText(chip, 786)).toBe('+1,250 xp');
  });

  it('past 2^53 ends on the chip text, not a neighbouring number', () => {
    const text = '+9,007,199,254,740,993 gold';
    const chip = rollingChip(text)!;
    expect(rollText(chip, rollDurationMs(chip.value))).toBe(text);
    expect(rollText(chip, 10)).not.toMatch(/e\+/);
  });

  /** Stands in for the browser's observer: `show` brings an observed element into view. */
  function fakeSight() {
    const observers: { callback: (entries: { isIntersecting: boolean; target: Element }[]) => void; targets: Set<Element> }[] = [];
    vi.stubGlobal(
      'IntersectionObserver',
      class {
        targets = new Set<Element>();
        constructor(public callback: (entries: { isIntersecting: boolean; target: Element }[]) => void) {
          observers.push(this);
        }
        observe(element: Element) {
          this.targets.add(element);
        }
        unobserve(element: Element) {
          this.targets.delete(element);
        }
        disconnect() {
          this.targets.clear();
        }
      },
    );
    const watched = () => observers.flatMap((o) => [...o.targets]);
    const show = (element: Element) =>
      act(() => {
        for (const o of observers) if (o.targets.has(element)) o.callback([{ isIntersecting: true, target: element }]);
      });
    return { observers, watched, show };
  }

  /** Runs the roll's frames to their end. */
  function rollToEnd() {
    let now = 0;
    vi.spyOn(performance, 'now').mockImplementation(() => now);
    const frames: FrameRequestCallback[] = [];
    vi.stubGlobal('requestAnimationFrame', (f: FrameRequestCallback) => frames.push(f));
    vi.stubGlobal('cancelAnimationFrame', () => {});
    return () =>
      act(() => {
        now += 2000;
        while (frames.length) frames.shift()!(now);
      });
  }

  afterEach(() => {
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });

  const shownNumbers = (root: ParentNode) => [...root.querySelectorAll('.number-roll-shown')].map((e) => e.textContent);

  it('a chip rolls once per page, never under reduced motion, and a bad chip never', () => {
    const sight = fakeSight();
    const finish = rollToEnd();
    const chips = [{ tone: 'good' as const, text: '+1,250 xp' }, { tone: 'bad' as const, text: '+40 wounds' }];
    const first = renderRealm(<StoryCardView card={card({ id: 77, chips })} />);
    expect(sight.watched()).toHaveLength(1);
    expect(shownNumbers(first.container)).toEqual(['+0 xp']);
    // A screen reader gets the final number, never the digits on their way up.
    expect(first.container.querySelector('.number-roll-said')!.textContent).toBe('+1,250 xp');
    expect(first.container.querySelector('.number-roll [aria-label]')).toBeNull();
    sight.show(sight.watched()[0]);
    finish();
    expect(shownNumbers(first.container)).toEqual(['+1,250 xp']);
    first.unmount();
    const again = renderRealm(<StoryCardView card={card({ id: 77, chips })} />);
    expect(sight.watched()).toHaveLength(0);
    expect(shownNumbers(again.container)).toEqual(['+1,250 xp']);

    vi.stubGlobal('matchMedia', (q: string) => ({ matches: q.includes('reduce'), addEventListener() {}, removeEventListener() {} }));
    const reduced = renderRealm(<StoryCardView card={card({ id: 78, chips })} />);
    expect(shownNumbers(reduced.container)).toEqual(['+1,250 xp']);
  });

  it('a row that takes another card keeps no number of the card before, and a redraw does not roll again', () => {
    const sight = fakeSight();
    const finish = rollToEnd();
    const gold = (text: string) => [{ tone: 'good' as const, text }];
    let setCard!: (c: StoryCard) => void;
    function Row({ first }: { first: StoryCard }) {
      const [shown, set] = useState(first);
      setCard = set;
      return <StoryCardView card={shown} />;
    }
    const view = renderRealm(<Row first={card({ id: 1, chips: gold('+25 gold') })} />);
    sight.show(sight.watched()[0]);
    finish();
    expect(shownNumbers(view.container)).toEqual(['+25 gold']);
    // The same row, as a story in full flow draws it: another card's chip, not yet seen.
    act(() => setCard(card({ id: 2, chips: gold('+1,250 gold') })));
    expect(shownNumbers(view.container)).toEqual(['+0 gold']);
    sight.show(sight.watched()[0]);
    finish();
    expect(shownNumbers(view.container)).toEqual(['+1,250 gold']);
    // The card written anew (its share offer taken back, say): the same chips, new objects.
    act(() => setCard(card({ id: 2, chips: gold('+1,250 gold'), share: false })));
    expect(sight.watched()).toHaveLength(0);
    expect(shownNumbers(view.container)).toEqual(['+1,250 gold']);
  });

  it('reduced motion asked for while a chip waits to be seen shows its number at once, on every card', () => {
    fakeSight();
    const listeners = new Set<() => void>();
    let reduce = false;
    const lists: unknown[] = [];
    vi.stubGlobal('matchMedia', (query: string) => {
      const list = {
        get matches() {
          return query.includes('reduce') && reduce;
        },
        addEventListener: (_: string, f: () => void) => listeners.add(f),
        removeEventListener: (_: string, f: () => void) => listeners.delete(f),
      };
      lists.push(list);
      return list;
    });
    const chips = [{ tone: 'good' as const, text: '+30 gold' }];
    const a = renderRealm(<StoryCardView card={card({ id: 61, chips })} />);
    const b = renderRealm(<StoryCardView card={card({ id: 62, chips })} />);
    expect([...shownNumbers(a.container), ...shownNumbers(b.container)]).toEqual(['+0 gold', '+0 gold']);
    act(() => {
      reduce = true;
      for (const changed of [...listeners]) changed();
    });
    expect([...shownNumbers(a.container), ...shownNumbers(b.container)]).toEqual(['+30 gold', '+30 gold']);
    // The page asked once per query, however many cards were drawn.
    expect(lists.length).toBeLessThanOrEqual(2);
  });

  it('many chips share one observer, and each rolls when it is itself seen', () => {
    const sight = fakeSight();
    const finish = rollToEnd();
    const chips = [{ tone: 'good' as const, text: '+10 gold' }, { tone: 'good' as const, text: '+20 xp' }];
    const a = renderRealm(<StoryCardView card={card({ id: 91, chips })} />);
    const b = renderRealm(<StoryCardView card={card({ id: 92, chips })} />);
    expect(sight.observers).toHaveLength(1);
    expect(sight.watched()).toHaveLength(4);
    sight.show(b.container.querySelectorAll('.number-roll')[1]);
    finish();
    expect([...shownNumbers(a.container), ...shownNumbers(b.container)]).toEqual(['+0 gold', '+0 xp', '+0 gold', '+20 xp']);
    b.unmount();
    expect(sight.watched()).toHaveLength(2);
    sight.show(a.container.querySelectorAll('.number-roll')[0]);
    finish();
    expect(shownNumbers(a.container)).toEqual(['+10 gold', '+0 xp']);
  });
});

describe('story card view', () => {
  it('draws nothing for an empty card', () => {
    const { container } = renderRealm(<StoryCardView card={card({ title: '', lines: [], chips: [] })} />);
    // Only the kit's own environment marker, which every kit-wrapped test render has.
    expect([...container.children].filter((e) => e.id !== '__chakra_env')).toEqual([]);
  });

  it.each([
    [9, '1 earlier line...'],
    [11, '3 earlier lines...'],
  ])('a fight of %i lines shows its last 8 and a button for %j', (count, label) => {
    const lines = Array.from({ length: count }, (_, i) => `You hit the orc for ${i + 1} damage.`);
    renderRealm(<StoryCardView card={card({ kind: 'fight', emblem: 'monster', title: 'A fight', lines })} />);
    expect(document.querySelectorAll('.fight-line')).toHaveLength(8);
    expect(earlierLinesLabel(count - 8)).toBe(label);
    fireEvent.click(screen.getByRole('button', { name: label }));
    expect(document.querySelectorAll('.fight-line')).toHaveLength(count);
  });

  it.each<[number, number]>([
    [0, 2],
    [40, 40],
    [250, 100],
    [Number.NaN, 2],
  ])('a level bar at %d %% fills %d %%', (percent, fill) => {
    expect(levelFill(percent)).toBe(fill);
  });

  it('a victory shows its level bar and shares through "/share"', () => {
    const { chat, shared } = renderRealm(<StoryCardView card={card({ id: 5, kind: 'victory', emblem: 'victory', title: 'Won', level: 1234, percent: 0, share: true })} />);
    expect(screen.getByText('Level 1,234')).toBeTruthy();
    expect(screen.getByText('0% to 1,235')).toBeTruthy();
    expect((document.querySelector('.level-fill') as HTMLElement).style.width).toBe('2%');
    fireEvent.click(screen.getByRole('button', { name: /^Share/ }));
    expect([chat, shared]).toEqual([['/share'], [5]]);
  });

  it('makes a class only of a known emblem', () => {
    const { container } = renderRealm(<StoryCardView card={card({ emblem: 'x onclick=alert(1)', title: 'Odd' })} />);
    const classes = [...container.querySelectorAll('[class]')].flatMap((e) => [...e.classList]);
    expect(classes.filter((c) => c.startsWith('card-') && !/^card-(big|small|chest|chip|chips|title|sub|body|first|small-\w+|tag|share(-row)?)$/.test(c))).toEqual([]);
    expect(knownEmblem('x onclick=alert(1)')).toBe('chest');
  });

  it('survives hostile card entries without throwing, stray classes or NaN', () => {
    const text = fc.oneof(fc.string(), fc.constantFrom('NaN', '<b>', 'card-big', ' x y ', '+1,250 xp', '+9,007,199,254,740,993 gold'));
    const number = fc.oneof(fc.integer(), fc.double({ noNaN: true }), fc.constant(1e308), fc.constant(-1));
    fc.assert(
      fc.property(
        fc.record({
          id: fc.integer(),
          kind: fc.oneof(text, fc.constantFrom('fight', 'victory', 'boss', 'monster')),
          emblem: fc.oneof(text, fc.constantFrom(...EMBLEMS.slice(0, 10), 'doom', 'unicorn')),
          title: text,
          sub: text,
          lines: fc.array(text, { maxLength: 12 }),
          chips: fc.array(fc.record({ tone: fc.oneof(text, fc.constantFrom('good', 'bad', 'info')), text }), { maxLength: 4 }),
          extra: text,
          done: fc.boolean(),
          level: fc.option(number, { nil: undefined }),
          percent: fc.option(number, { nil: undefined }),
          share: fc.option(fc.boolean(), { nil: undefined }),
        }),
        (record) => {
          const parsed = readCardEntry(`${CARD_ENTRY_PREFIX}${JSON.stringify(record)}`);
          if (!parsed) return;
          const { container, unmount } = renderRealm(<StoryCardView card={parsed} />);
          const numbersShown = [...container.querySelectorAll('.level-words, .number-roll-shown')].map((e) => e.textContent).join(' ');
          expect(numbersShown).not.toMatch(/NaN|Infinity/);
          const emblemClasses = [...container.querySelectorAll('.story-card')].flatMap((e) => [...e.classList].filter((c) => c.startsWith('card-') && !['card-big', 'card-small', 'card-pulse'].includes(c)));
          for (const c of emblemClasses) expect(EMBLEMS).toContain(c.slice(5));
          unmount();
        },
      ),
      { numRuns: 60 },
    );
  });
});

describe('emblem colours', () => {
  it('has all 76, and an unknown emblem is a chest', () => {
    expect(EMBLEMS).toHaveLength(76);
    expect(emblemColours('nonsense', PALETTES.dark)).toEqual(EMBLEM_COLOURS.chest);
  });

  const ratio = (a: string, b: string) => contrastRatio(parseHex(a)!, parseHex(b)!);
  it.each(['monster', 'victory', 'death', 'unicorn', 'silmaril'])('%s reads on the light and the contrast palette', (emblem) => {
    const light = emblemColours(emblem, PALETTES.light);
    expect(ratio(light.accent, light.glow)).toBeGreaterThanOrEqual(4.5);
    const flat = emblemColours(emblem, PALETTES.contrast);
    expect(flat.glow).toBe('#000000');
    expect(ratio(flat.accent, '#000000')).toBeGreaterThanOrEqual(7);
  });
});

describe('encounters', () => {
  it('a lock rune depends on the word alone', () => {
    expect(runeStrokes('gold')).toEqual(runeStrokes('gold'));
    expect(runeStrokes('gold')).not.toEqual(runeStrokes('iron'));
    // h("a") = 97: strokes from r = 97 % 32 = 1, (97 >> 5) % 32 = 3, (97 >> 10) % 32 = 0.
    expect(runeStrokes('a')).toEqual([
      { x1: 15, y1: 4, x2: 6, y2: 18 },
      { x1: 6, y1: 18, x2: 6, y2: 18 },
      { x1: 6, y1: 18, x2: 6, y2: 32 },
    ]);
  });

  it.each([
    [0, -1, 3, 2],
    [2, 1, 3, 0],
    [1, 1, 3, 2],
    [0, 1, 0, 0],
  ])('a dial at %i turned %i of %i words is at %i', (at, by, length, to) => {
    expect(turnDial(at, by, length)).toBe(to);
  });

  it('the lock sends its three current words; turning up from the first shows the last', () => {
    const answers: string[] = [];
    renderRealm(<DwarfLock encounter={{ kind: 'lock', seconds: 90, at: Date.now(), dials: [['iron', 'gold'], ['moon', 'sun'], ['gate', 'door']], clues: ['Precious'] }} onAnswer={(a) => answers.push(a)} />);
    fireEvent.click(screen.getAllByRole('button', { name: 'turn up' })[0]);
    expect(screen.getByText('Gold')).toBeTruthy();
    fireEvent.click(screen.getAllByRole('button', { name: 'turn down' })[2]);
    fireEvent.click(screen.getByRole('button', { name: 'Try the Door' }));
    expect(answers).toEqual(['gold moon door']);
  });

  it('a button encounter shows "Continue" for More, skips empty labels and sends the index', () => {
    const state = { buttons: eight('More', '', 'Flee'), dialog: { encounter: { kind: 'marsh', at: 1 } } };
    const { sent, store } = renderRealm(<ButtonEncounter />, state as never);
    expect(screen.getAllByRole('button').map((b) => b.textContent)).toEqual(['Continue', 'Flee']);
    fireEvent.click(screen.getByRole('button', { name: 'Flee' }));
    expect(sent).toEqual([2]);
    expect(store.getState().dialog.encounter).toBeUndefined();
    expect(store.getState().buttons.every((b) => b === '')).toBe(true);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('a button encounter stays hidden without labels and under a connection dialog', () => {
    renderRealm(<ButtonEncounter />, { dialog: { encounter: { kind: 'palantir', sight: 1, text: 'A tower', at: 1 } } } as never);
    expect(screen.queryByRole('dialog')).toBeNull();
    cleanup();
    renderRealm(<ButtonEncounter />, { buttons: eight('Look away'), dialog: { type: 'connectionFailed', encounter: { kind: 'palantir', sight: 1, text: 'A tower', at: 1 } } } as never);
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

describe('death card', () => {
  it.each<[string, string[], string | null]>([
    ['Killed by a fall', ['Killed by a fall'], null],
    ['Level 7~Killed by a fall~Here lies a hobbit.', ['Level 7', 'Killed by a fall'], 'Here lies a hobbit.'],
    ['~~Alone~', ['Alone'], null],
    ['', [], null],
  ])('%j lists %j with epitaph %j', (extra, listed, epitaph) => {
    expect(deathParts(extra)).toEqual({ listed, epitaph });
  });

  it('shares once and closes with Continue or Escape', () => {
    const death = { id: 9, kind: 'death', emblem: 'death', title: 'You have died', sub: 'A fall', lines: [], chips: [], extra: 'A~B', done: true, share: true };
    const { store, chat } = renderRealm(<DeathCard />, { storyCard: { death } } as never);
    fireEvent.click(screen.getByRole('button', { name: 'Share' }));
    expect(screen.getByRole('button', { name: 'Shared' })).toHaveProperty('disabled', true);
    expect(chat).toEqual(['/share']);
    fireEvent.keyDown(screen.getByRole('dialog'), { key: 'Escape' });
    expect(store.getState().storyCard.death).toBeUndefined();
  });
});
