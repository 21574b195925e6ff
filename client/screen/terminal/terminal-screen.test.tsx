import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { activateChat, addChatMessage, addMessage, addPlayer, ravensOpen, setButtons, updateCharacter } from '../../state/index.ts';
import { FULL_MAP_EVENT } from '../../realm/maps/index.ts';
import { renderScreen } from '../testing.tsx';
import { TERMINAL_COLOUR_KEY } from './colour.ts';
import { TerminalScreen } from './TerminalScreen.tsx';

const MENU = ['Look', 'Fight', 'Riddle', '', '', '', 'More', 'Quit'];

afterEach(() => {
  cleanup();
  localStorage.clear();
  vi.useRealTimers();
});

function terminal({ compass = true, chat = true } = {}) {
  const r = renderScreen(<TerminalScreen />);
  act(() => {
    r.store.dispatch(setButtons(MENU, compass));
    if (chat) r.store.dispatch(activateChat());
  });
  return r;
}

describe('the terminal screen', () => {
  it('prints the status bar with the name, level, unread ravens and the four lines', () => {
    const r = terminal();
    act(() => {
      r.store.dispatch(updateCharacter({ name: 'Mirel', level: '12.6', energy: '5', maxEnergy: '9', location: 'Bree', x: '4', y: '5' }));
      r.store.dispatch({ type: 'RAVENS_UNREAD', unread: 1 });
    });
    const status = screen.getByRole('region', { name: 'Status' });
    const bar = status.querySelector('.term-inverse')!;
    expect(bar.querySelector('.term-who')!.textContent).toBe('Mirel  Level 12');
    const unread = within(status).getByRole('button', { name: /✉ 1/ });
    expect(unread.title).toBe('1 unread raven (r)');
    expect([...status.querySelectorAll('.term-status-line')].map((l) => l.textContent)).toEqual([
      'Energy:5/9  Strength:0/0  Speed:0/0  Mana:0/0',
      'Gold:0  Gems:0  Shield:0  Sword:0  Quicksilver:0  Amulets:0  Charms:0',
      'Experience:0  Relics: -------  Bree (4, 5)',
    ]);
    fireEvent.click(unread);
    expect(r.store.getState().ravens.open).toBe(true);
  });

  it('answers from the choice line and the compass glyphs, and says "(waiting)" with nothing to answer', () => {
    const r = terminal();
    const choices = screen.getByRole('group', { name: 'Choices' });
    expect([...choices.querySelectorAll('.term-cmd')].map((b) => b.textContent)).toEqual(['1:Look', '2:Fight', '3:Riddle', '7:More', '8:Quit', '↖', '↑', '↗', '←', '•', '→', '↙', '↓', '↘']);
    expect(within(choices).getByRole('button', { name: 'Southeast' }).title).toBe('Key n');
    fireEvent.click(within(choices).getByRole('button', { name: '7:More' }));
    expect(r.recorded.answers).toEqual(['6']);
    act(() => void r.store.dispatch(setButtons(['', '', '', '', '', '', '', ''], false)));
    expect(choices.textContent).toBe('(waiting)');
  });

  it('draws the story as lines, an empty one kept as a blank line, in a focusable list that is not live', async () => {
    const r = terminal();
    act(() => {
      r.store.dispatch(addMessage('You stand in Bree.'));
      r.store.dispatch(addMessage(''));
      r.store.dispatch(addMessage('A pony neighs.'));
    });
    await screen.findByText('A pony neighs.');
    const story = screen.getByRole('log', { name: 'Story' });
    expect(story.getAttribute('aria-live')).toBe('off');
    expect(story.tabIndex).toBe(0);
    expect([...story.querySelectorAll('.term-text')].map((l) => l.textContent)).toEqual(['You stand in Bree.', '\u00a0', 'A pony neighs.']);
  });

  it('lists who is here once per name, examines on a click, and counts distinct names', () => {
    const r = terminal();
    act(() => {
      r.store.dispatch(addPlayer('Ori', 'D Ori-2'));
      r.store.dispatch(addPlayer('Mirel', 'EW Mirel-1'));
      r.store.dispatch(addPlayer('Ori', 'DK Ori-4'));
      r.store.dispatch({ type: 'ORDER_TAGS', orders: { Mirel: 'ELF' } });
      r.store.dispatch({ type: 'DEED_TITLES', titles: { Ori: 'the Stout' } });
    });
    const who = screen.getByRole('region', { name: 'Players' });
    expect(who.querySelector('.term-rule')!.textContent).toBe('-- who (2) --');
    const rows = [...who.querySelectorAll('.term-who-row')];
    expect(rows.map((row) => row.querySelector('.term-who-name')!.textContent)).toEqual(['Ori', 'Mirel [ELF]']);
    expect(rows[0].querySelector('.term-who-main > .term-dim')!.textContent).toBe(' King · Dwarf · ch 4');
    expect(rows[0].querySelector('.term-who-title')!.textContent).toBe('  the Stout');
    const examined: string[] = [];
    cleanup();
    const again = renderScreen(<TerminalScreen />, { services: { sendExamine: (n) => void examined.push(n) } });
    act(() => void again.store.dispatch(addPlayer('Ori', 'D Ori-2')));
    fireEvent.click(screen.getByTitle('Examine'));
    expect(examined).toEqual(['Ori']);
  });

  it('runs the commands: the full map, ravens with their count, deeds, and the colour switch kept across restarts', () => {
    const r = terminal();
    act(() => void r.store.dispatch({ type: 'RAVENS_UNREAD', unread: 3 }));
    const map = vi.fn();
    window.addEventListener(FULL_MAP_EVENT, map);
    fireEvent.click(screen.getByRole('button', { name: '[map]' }));
    window.removeEventListener(FULL_MAP_EVENT, map);
    expect(map).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByRole('button', { name: '[deeds]' }));
    expect(r.store.getState().deeds.open).toBe(true);
    act(() => void r.store.dispatch({ type: 'DEEDS_CLOSE' }));
    fireEvent.click(screen.getByRole('button', { name: '[ravens 3]' }));
    expect(r.store.getState().ravens.open).toBe(true);

    const root = () => document.querySelector('.terminal-game')!;
    expect(root().className).toBe('terminal-game term-green');
    fireEvent.click(screen.getByRole('button', { name: '[amber]' }));
    expect(root().className).toBe('terminal-game term-amber');
    expect(localStorage.getItem(TERMINAL_COLOUR_KEY)).toBe('amber');
    cleanup();
    renderScreen(<TerminalScreen />);
    expect(root().className).toBe('terminal-game term-amber');
    expect(screen.getByRole('button', { name: '[green]' })).toBeTruthy();
  });

  it('puts the ravens view, then the deeds view, in the place of the story and the choices', () => {
    const r = terminal();
    act(() => void r.store.dispatch({ type: 'DEEDS_OPEN' }));
    expect(screen.queryByRole('log', { name: 'Story' })).toBeNull();
    expect(screen.getByRole('region', { name: 'Deeds and titles' })).toBeTruthy();
    act(() => void r.store.dispatch(ravensOpen()));
    expect(screen.queryByRole('region', { name: 'Deeds and titles' })).toBeNull();
    expect(document.querySelector('.term-letters')).not.toBeNull();
    expect(screen.queryByRole('group', { name: 'Choices' })).toBeNull();
    expect(screen.getByRole('region', { name: 'Chat' })).toBeTruthy();
    act(() => {
      r.store.dispatch({ type: 'RAVENS_CLOSE' });
      r.store.dispatch({ type: 'DEEDS_CLOSE' });
    });
    expect(screen.getByRole('log', { name: 'Story' })).toBeTruthy();
  });

  it.each([
    ['[ravens]', '.term-letters'],
    ['[deeds]', '.term-deeds'],
  ])('gives the focus back to %s when its view closes with Escape', (name, view) => {
    terminal();
    const command = screen.getByRole('button', { name });
    command.focus();
    fireEvent.click(command);
    const field = document.querySelector<HTMLInputElement>(`${view} input`)!;
    expect(document.activeElement).toBe(field);
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(document.querySelector(view)).toBeNull();
    expect(document.activeElement).toBe(screen.getByRole('button', { name }));
  });

  it('chats: the names on offer, Tab completes, Enter sends and empties, Escape leaves the field', async () => {
    const sent: string[] = [];
    const r = renderScreen(<TerminalScreen />, { services: { sendChat: (t) => void sent.push(t) } });
    act(() => {
      r.store.dispatch(activateChat());
      r.store.dispatch(addPlayer('Mirel', 'E - 1'));
      r.store.dispatch(addPlayer('Mirabel', 'E - 1'));
      r.store.dispatch(addChatMessage('(1) - Mirel: hi'));
    });
    await waitFor(() => expect(document.querySelector('.term-chat-lines')!.textContent).toBe('[1] Mirel: hi'));
    const field = screen.getByRole('textbox', { name: 'Chat' }) as HTMLInputElement;
    expect(field.maxLength).toBe(450);
    expect(field.getAttribute('spellcheck')).toBe('false');
    fireEvent.change(field, { target: { value: 'hail @Mir' } });
    expect(document.querySelector('.term-names')!.textContent).toBe('names: Mirel  Mirabel  (Tab)');
    fireEvent.keyDown(field, { key: 'Tab' });
    expect(field.value).toBe('hail @Mirel ');
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(sent).toEqual(['hail @Mirel']);
    expect(field.value).toBe('');
    field.focus();
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(document.activeElement).not.toBe(field);
  });
});

// Every key against every place the focus can be, with the compass on and off. Space and Enter
// stay with a focused button or link; a field keeps every key; an open view turns the keys off.
type Focus = 'body' | 'story' | 'button' | 'link' | 'field' | 'view';
type Effect = { answers: string[]; ravens?: boolean; chatFocused?: boolean; taken: boolean };

describe('the terminal keys', () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['performance', 'Date'] });
  });

  function press(key: string, code: string, focus: Focus, compass: boolean): Effect & { still: boolean } {
    const r = terminal({ compass });
    act(() => void r.store.dispatch(addMessage('A line.')));
    const link = document.createElement('a');
    link.href = '#somewhere';
    link.textContent = 'a link';
    document.body.append(link);
    let target: HTMLElement = document.body;
    if (focus === 'story') target = screen.getByRole('log', { name: 'Story' });
    if (focus === 'button') target = screen.getByRole('button', { name: '[map]' });
    if (focus === 'link') target = link;
    if (focus === 'field') target = screen.getByRole('textbox', { name: 'Chat' });
    if (focus === 'view') {
      act(() => void r.store.dispatch({ type: 'DEEDS_OPEN' }));
      target = screen.getByRole('textbox', { name: 'deeds' });
      // A click in the page leaves the field: the keys stay off while the view is open.
      target.blur();
      target = document.body;
    }
    target.focus();
    const before = document.activeElement;
    const notTaken = fireEvent.keyDown(target, { key, code });
    const ravens = r.store.getState().ravens.open;
    const chatFocused = document.activeElement === document.querySelector('input.term-say-field');
    link.remove();
    return { answers: r.recorded.answers, ravens, chatFocused, taken: !notTaken, still: document.activeElement === before };
  }

  const everywhere = (e: Partial<Effect>, but: Partial<Record<Focus, Partial<Effect>>> = {}) =>
    (['body', 'story', 'button', 'link', 'field', 'view'] as Focus[]).map((f) => [f, { answers: [], taken: false, ...e, ...(f === 'field' || f === 'view' ? { answers: [], taken: false, ravens: false } : {}), ...but[f] }] as const);

  const table: [string, string, string, boolean, ReturnType<typeof everywhere>][] = [
    ['digit 3', '3', 'Digit3', false, everywhere({ answers: ['2'] })],
    ['keypad 3 is no button', '3', 'Numpad3', false, everywhere({})],
    ['space', ' ', 'Space', false, everywhere({ answers: ['0'], taken: true }, { button: { answers: [], taken: false }, link: { answers: [], taken: false } })],
    ['n with the compass on', 'n', 'KeyN', true, everywhere({ answers: ['16'], taken: true })],
    ['n with the compass off', 'n', 'KeyN', false, everywhere({})],
    ['N with the compass on', 'N', 'KeyN', true, everywhere({})],
    ['. with the compass on', '.', 'Period', true, everywhere({ answers: ['12'], taken: true })],
    ['arrow up with the compass on', 'ArrowUp', 'ArrowUp', true, everywhere({ answers: ['9'], taken: true })],
    ['r', 'r', 'KeyR', false, everywhere({ ravens: true, taken: true })],
    ['R', 'R', 'KeyR', true, everywhere({ ravens: true, taken: true })],
  ];

  for (const [name, key, code, compass, cases] of table) {
    it.each(cases)(`${name}, focus on %s`, (focus, expected) => {
      const got = press(key, code, focus, compass);
      expect(got.answers).toEqual(expected.answers);
      expect(got.taken).toBe(expected.taken);
      if (expected.ravens !== undefined) expect(got.ravens).toBe(expected.ravens);
      else expect(got.ravens).toBe(false);
    });
  }

  it.each([
    ['body', true],
    ['story', true],
    ['button', false],
    ['link', false],
  ] as const)('Enter with the focus on %s goes to the chat field: %s', (focus, moves) => {
    const got = press('Enter', 'Enter', focus, true);
    expect(got.chatFocused).toBe(moves);
    expect(got.taken).toBe(moves);
    expect(got.answers).toEqual([]);
  });

  it('ignores a key with Ctrl, Alt or Meta held', () => {
    const r = terminal();
    for (const mod of ['ctrlKey', 'altKey', 'metaKey']) fireEvent.keyDown(window, { key: '2', code: 'Digit2', [mod]: true });
    expect(r.recorded.answers).toEqual([]);
  });
});
