import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { activateChat, addChatMessage, addMessage, addPlayer, setButtons, setCurrent, setRiddle, updateCharacter, ravensClose, type DialogKind } from '../../state/index.ts';
import { renderScreen } from '../testing.tsx';
import { OriginalScreen } from './OriginalScreen.tsx';
import { InlinePrompt } from './InlinePrompt.tsx';
import { useInlinePromptKind } from './inline-rule.ts';
import { closeCornerWindow, useCornerWindow } from '../settings/corner-windows.ts';
import { setWeatherMapOpen, useWeatherMapOpen } from '../../realm/clock/index.ts';

function WindowsShown() {
  const corner = useCornerWindow();
  const map = useWeatherMapOpen();
  return <output data-testid="windows">{`${corner ?? 'none'} ${map ? 'map' : 'no map'}`}</output>;
}

function Prompted() {
  const kind = useInlinePromptKind();
  return kind ? <InlinePrompt kind={kind} /> : <div>no prompt</div>;
}

function field() {
  return document.querySelector<HTMLInputElement>('.orig-inline input')!;
}

describe('the original screen', () => {
  afterEach(cleanup);

  it('draws the status box, the story, the prompt line, the chat and the footer', async () => {
    const { store, recorded, container } = renderScreen(<OriginalScreen />);
    act(() => {
      store.dispatch(updateCharacter({ name: 'Frodo', level: '3' }));
      store.dispatch(addMessage('You stand at the gate.'));
      store.dispatch(addMessage(''));
      store.dispatch(setButtons(['Look', '', 'Fight', '', '', '', '', ''], true));
      store.dispatch(addPlayer('Sam', 'A'));
      for (const line of ['(1) - Sam: one', '(1) - Sam: two', '(1) - Sam: three', '(1) - Sam: four', '(1) - Sam: five']) store.dispatch(addChatMessage(line));
      store.dispatch(activateChat());
    });
    expect(container.querySelector('.orig-game.orig-green')).not.toBeNull();
    expect(screen.getByRole('main').className).toBe('orig-screen');
    expect(screen.getByRole('region', { name: 'Status' }).textContent).toContain('| Name: Frodo');
    const story = screen.getByRole('log', { name: 'Story' });
    expect(story.getAttribute('aria-live')).toBe('off');
    expect(story.tabIndex).toBe(0);
    // The story follows the store once a frame.
    await waitFor(() => expect([...story.querySelectorAll('.orig-line')].map((l) => l.textContent)).toEqual(['You stand at the gate.', '\u00a0']));
    expect([...container.querySelectorAll('.orig-prompt > .orig-link')].map((b) => b.textContent)).toEqual(['[1] Look', '[3] Fight']);
    expect([...container.querySelectorAll('.orig-move .orig-link')].map((b) => b.textContent).join('')).toBe('ykuh.lbjn');
    expect([...container.querySelectorAll('.orig-chat-line')].map((l) => l.textContent)).toEqual(['(1) Sam: two', '(1) Sam: three', '(1) Sam: four', '(1) Sam: five']);
    expect(screen.getByRole('textbox', { name: 'Chat' })).not.toBeNull();
    expect([...container.querySelectorAll('.orig-footer .orig-link')].map((b) => b.textContent)).toEqual(['[R]avens', '[D]eeds', '[M]ap', '[V]ersion', '[S]ettings']);

    fireEvent.click(screen.getByRole('button', { name: 'n (Key n)' }));
    await new Promise((resolve) => setTimeout(resolve, 250));
    act(() => {
      store.dispatch(setButtons(['Look', '', 'Fight', '', '', '', '', ''], false));
    });
    fireEvent.click(screen.getByRole('button', { name: '[3] Fight' }));
    expect(recorded.answers).toEqual(['16', '2']);
  });

  it('says "-- waiting --" without buttons, and takes the colour from the setting', () => {
    const { container } = renderScreen(<OriginalScreen />, { state: { settings: { originalAmber: true } as never } });
    expect(container.querySelector('.orig-prompt')?.textContent).toBe('-- waiting --');
    expect(container.querySelector('.orig-game.orig-amber')).not.toBeNull();
  });

  it('answers keys, opens the views by letter, and gives the keys to the ravens view while it is open', async () => {
    const { store, recorded } = renderScreen(<OriginalScreen />);
    act(() => {
      store.dispatch(setButtons(['Look', 'Fight', '', '', '', '', '', ''], true));
    });
    fireEvent.keyDown(document.body, { key: '2', code: 'Numpad2' });
    // Past the answer lock that swallows a held key.
    await new Promise((resolve) => setTimeout(resolve, 250));
    act(() => {
      store.dispatch(setButtons(['Look', 'Fight', '', '', '', '', '', ''], true));
    });
    fireEvent.keyDown(document.body, { key: 'n', code: 'KeyN' });
    expect(recorded.answers).toEqual(['1', '16']);
    fireEvent.keyDown(document.body, { key: 'R', code: 'KeyR', shiftKey: true });
    expect(store.getState().ravens.open).toBe(true);
    expect(screen.queryByRole('log', { name: 'Story' })).toBeNull();
    act(() => {
      store.dispatch(setButtons(['Look', 'Fight', '', '', '', '', '', ''], true));
    });
    fireEvent.keyDown(document.body, { key: '1', code: 'Digit1' });
    expect(recorded.answers).toEqual(['1', '16']);
    act(() => {
      store.dispatch(ravensClose());
    });
    fireEvent.keyDown(document.body, { key: 'd', code: 'KeyD' });
    expect(store.getState().deeds.open).toBe(true);
  });

  it('lets Space press a focused link instead of answering the first button', () => {
    const { store, recorded } = renderScreen(<OriginalScreen />);
    act(() => {
      store.dispatch(setButtons(['Look', 'Fight', '', '', '', '', '', ''], false));
    });
    const fight = screen.getByRole('button', { name: '[2] Fight' });
    fight.focus();
    const press = fireEvent.keyDown(fight, { key: ' ', code: 'Space' });
    expect(press).toBe(true);
    expect(recorded.answers).toEqual([]);
    fireEvent.keyDown(document.body, { key: ' ', code: 'Space' });
    expect(recorded.answers).toEqual(['0']);
  });

  it('puts the focus in the chat on Enter, sends from there and leaves on Escape', () => {
    const { store, recorded: _r, services } = renderScreen(<OriginalScreen />, { services: { sendChat: (t) => sent.push(t) } });
    const sent: string[] = [];
    void _r;
    void services;
    act(() => {
      store.dispatch(activateChat());
    });
    fireEvent.keyDown(document.body, { key: 'Enter', code: 'Enter' });
    const chat = screen.getByRole('textbox', { name: 'Chat' }) as HTMLInputElement;
    expect(document.activeElement).toBe(chat);
    fireEvent.change(chat, { target: { value: 'hello r' } });
    chat.value = 'hello r';
    fireEvent.keyDown(chat, { key: 'r', code: 'KeyR' });
    expect(store.getState().ravens.open).toBe(false);
    fireEvent.keyDown(chat, { key: 'Enter', code: 'Enter' });
    expect(sent).toEqual(['hello r']);
    expect(chat.value).toBe('');
    fireEvent.keyDown(chat, { key: 'Escape', code: 'Escape' });
    expect(document.activeElement).not.toBe(chat);
  });

  it.each([
    ['m', 'none map'],
    ['v', 'changelog no map'],
    ['S', 'settings no map'],
  ])('"%s" opens what its footer link opens, and the screen keys wait while the map is open', async (key, shown) => {
    const { store, recorded } = renderScreen(
      <>
        <OriginalScreen />
        <WindowsShown />
      </>,
    );
    try {
      fireEvent.keyDown(document.body, { key });
      expect(screen.getByTestId('windows').textContent).toBe(shown);
      act(() => {
        closeCornerWindow();
        store.dispatch(setButtons(['Look', '', '', '', '', '', '', ''], false));
      });
      fireEvent.keyDown(document.body, { key: '1', code: 'Digit1' });
      expect(recorded.answers).toEqual(key === 'm' ? [] : ['0']);
    } finally {
      act(() => setWeatherMapOpen(false));
    }
  });

  it('shows the ravens count in the footer', () => {
    const { store, container } = renderScreen(<OriginalScreen />);
    act(() => {
      store.dispatch({ type: 'RAVENS_UNREAD', unread: 3 });
    });
    expect(container.querySelector('.orig-footer .orig-link')?.textContent).toBe('[R]avens 3');
  });

  it('asks a typed question in its own lines in place of the prompt line', () => {
    const { store, recorded, container } = renderScreen(<OriginalScreen />);
    act(() => {
      store.dispatch(setButtons(['Look', '', '', '', '', '', '', ''], false));
      store.dispatch(setCurrent({ type: 'string', data: ['What is', '   the  word?'] }));
    });
    expect(container.querySelector('.orig-prompt')).toBeNull();
    expect(container.querySelector('.orig-inline-question')?.textContent).toBe('What is the word?');
    expect(document.activeElement).toBe(field());
    // The screen's keys stay out of the way of the prompt.
    fireEvent.keyDown(document.body, { key: ' ', code: 'Space' });
    expect(recorded.answers).toEqual([]);
    fireEvent.change(field(), { target: { value: ' friend ' } });
    fireEvent.keyDown(field(), { key: 'Enter' });
    expect(recorded.answers).toEqual([' friend ']);
    expect(store.getState().dialog.type).toBeUndefined();
    expect(container.querySelector('.orig-prompt')).not.toBeNull();
  });
});

describe('the in-line question', () => {
  afterEach(cleanup);

  const open = (type: DialogKind, data: unknown, state = {}) => {
    const view = renderScreen(<Prompted />, { state });
    act(() => {
      view.store.dispatch(setCurrent({ type, data }));
    });
    return view;
  };

  it.each([
    ['string', 'Your word?', '> ', 'text', 'off'],
    ['password', 'Your password?', '> ', 'password', 'current-password'],
    ['player', 'Duel whom?', 'Player: ', 'text', 'off'],
    ['coordinates', 'Where to?', 'X: ', 'text', 'off'],
  ] as const)('asks a %s question with its label and field', (type, question, label, inputType, complete) => {
    open(type, question);
    expect(document.querySelector('.orig-input-label')?.textContent).toBe(label);
    expect(field().type).toBe(inputType);
    expect(field().autocomplete).toBe(complete);
    expect(field().getAttribute('spellcheck')).toBe('false');
    expect(screen.getByRole(inputType === 'password' ? 'group' : 'textbox', { name: inputType === 'password' ? 'Question' : question })).not.toBeNull();
    expect(field().getAttribute('aria-label')).toBe(question);
    expect(document.activeElement).toBe(field());
  });

  it('names an empty question "Answer"', () => {
    open('string', '');
    expect(field().getAttribute('aria-label')).toBe('Answer');
  });

  it('answers coordinates "12" then "-7" as two answers, X first', () => {
    const { recorded, store } = open('coordinates', 'Where to?');
    fireEvent.change(field(), { target: { value: ' 12 ' } });
    fireEvent.keyDown(field(), { key: 'Enter' });
    expect(recorded.answers).toEqual([]);
    expect(document.querySelector('.orig-input-label')?.textContent).toBe('Y: ');
    expect(field().value).toBe('');
    expect(document.activeElement).toBe(field());
    fireEvent.change(field(), { target: { value: '-7' } });
    fireEvent.click(screen.getByRole('button', { name: '[Enter]' }));
    expect(recorded.answers).toEqual(['12', '-7']);
    expect(store.getState().dialog.type).toBeUndefined();
  });

  it('answers coordinates at once from a move planned on the map', () => {
    const view = renderScreen(<Prompted />, { services: { takePlannedMove: () => ({ x: 4, y: -2, at: Date.now() }) as never } });
    act(() => {
      view.store.dispatch(setCurrent({ type: 'coordinates', data: 'Where?' }));
    });
    expect(view.recorded.answers).toEqual(['4', '-2']);
  });

  it('offers the players in the realm once each, a click filling the field', () => {
    const { store, recorded } = open('player', 'Duel whom?');
    act(() => {
      for (const [name, info] of [['Sam', 'A'], ['Merry', 'B'], ['Sam', 'C']]) store.dispatch(addPlayer(name, info));
    });
    const names = screen.getByRole('group', { name: 'Players' });
    expect([...names.querySelectorAll('button')].map((b) => b.textContent)).toEqual(['Sam', 'Merry']);
    fireEvent.click(screen.getByRole('button', { name: 'Merry' }));
    expect(field().value).toBe('Merry');
    fireEvent.keyDown(field(), { key: 'Enter' });
    expect(recorded.answers).toEqual(['Merry']);
  });

  it.each([
    ['Escape', () => fireEvent.keyDown(field(), { key: 'Escape' })],
    ['[Esc]', () => fireEvent.click(screen.getByRole('button', { name: '[Esc]' }))],
  ])('cancels on %s', (_what, cancel) => {
    const { recorded, store } = open('string', 'Your word?');
    fireEvent.change(field(), { target: { value: 'x' } });
    cancel();
    expect(recorded.cancels).toBe(1);
    expect(recorded.answers).toEqual([]);
    expect(store.getState().dialog.type).toBeUndefined();
  });

  it('leaves the question to its own view while a riddle runs', () => {
    const view = renderScreen(<Prompted />);
    act(() => {
      view.store.dispatch(setRiddle({ seconds: 30, at: Date.now() }));
      view.store.dispatch(setCurrent({ type: 'string', data: 'What has roots?' }));
    });
    expect(screen.getByText('no prompt')).not.toBeNull();
  });

  it('starts a new question with an empty field', () => {
    const { store } = open('string', 'First?');
    fireEvent.change(field(), { target: { value: 'typed' } });
    act(() => {
      store.dispatch(setCurrent({ type: 'string', data: 'Second?' }));
    });
    expect(field().value).toBe('');
  });
});
