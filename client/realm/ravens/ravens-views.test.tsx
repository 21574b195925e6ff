import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { activateChat, ActionType as T, ravensOpen } from '../../state/index.ts';
import { renderRealm } from '../testing.tsx';
import { RavensButton } from './RavensButton.tsx';
import { RavensWindow } from './RavensWindow.tsx';
import { TerminalRavensView } from './TerminalRavensView.tsx';

afterEach(() => cleanup());


describe('RavensButton', () => {
  it.each([
    [0, null, 'Ravens'],
    [7, '7', 'Ravens: 7 unread'],
    [12, '9+', 'Ravens: 12 unread'],
  ])('%i unread', (unread, badge, label) => {
    const { store, container } = renderRealm(<RavensButton />);
    act(() => {
      store.dispatch(activateChat());
      store.dispatch({ type: T.RAVENS_UNREAD, unread });
    });
    const button = screen.getByRole('button', { name: label });
    expect(button).toHaveProperty('disabled', false);
    expect(container.querySelector('.ravens-badge')?.textContent ?? null).toBe(badge);
    fireEvent.click(button);
    expect(store.getState().ravens.open).toBe(true);
  });
  it('is disabled outside the realm', () => {
    renderRealm(<RavensButton />);
    expect(screen.getByRole('button', { name: 'Ravens (enter the realm first)' })).toHaveProperty('disabled', true);
  });
});

function openWindow(caps = 'sent delete') {
  const view = renderRealm(<RavensWindow />);
  act(() => {
    view.store.dispatch(activateChat());
    view.store.dispatch({ type: T.RAVEN_CAPS, caps });
    view.store.dispatch(ravensOpen());
  });
  return { ...view, sent: view.chat };
}

const inboxLines = (store: ReturnType<typeof openWindow>['store']) =>
  act(() => {
    store.dispatch({ type: T.RAVEN_LINE, raven: { id: 1, time: 1_700_000_000, isNew: true, from: 'Gimrek', text: 'Well met' } });
    store.dispatch({ type: T.RAVEN_LINE, raven: { id: 2, time: 1_700_000_000, isNew: false, from: 'The Warden of Bree', text: 'Mind the road' } });
    store.dispatch({ type: T.RAVEN_END });
  });

describe('RavensWindow', () => {
  it('asks for the inbox on opening, and shows its loading text until it ends', () => {
    const { sent, store } = openWindow();
    expect(sent).toEqual(['/ravens']);
    screen.getByText('The ravens are flying in…');
    inboxLines(store);
    screen.getByText('Well met');
  });

  it('blurs the page beneath it while open, never its own backdrop', async () => {
    const root = document.body.appendChild(Object.assign(document.createElement('div'), { id: 'root' }));
    try {
      const { store } = openWindow();
      expect(root.classList.contains('page-blurred')).toBe(true);
      expect(root.style.getPropertyValue('--page-blur')).toBe('3px');
      // A backdrop filter would be composited again every frame the window changes.
      for (const el of document.querySelectorAll<HTMLElement>('.chakra-modal__overlay, .chakra-modal__content-container'))
        expect(getComputedStyle(el).backdropFilter || '').toBe('');
      act(() => void store.dispatch({ type: T.RAVENS_CLOSE }));
      await waitFor(() => expect(root.classList.contains('page-blurred')).toBe(false));
    } finally {
      root.remove();
    }
  });

  it('asks when the player enters the realm while it is open', () => {
    const { store, chat } = renderRealm(<RavensWindow />);
    act(() => void store.dispatch(ravensOpen()));
    expect(chat).toEqual([]);
    screen.getByText('Enter the realm with a character to read and send ravens.');
    act(() => void store.dispatch(activateChat()));
    expect(chat).toEqual(['/ravens']);
  });

  it('offers Reply to characters only, and puts a raven away at once', () => {
    const { store, sent } = openWindow();
    inboxLines(store);
    const cards = screen.getAllByRole('listitem');
    expect(within(cards[0]).getByRole('button', { name: 'Reply' })).toBeTruthy();
    expect(within(cards[1]).queryByRole('button', { name: 'Reply' })).toBeNull();
    fireEvent.click(within(cards[1]).getByRole('button', { name: 'Put away' }));
    expect(screen.queryByText('Mind the road')).toBeNull();
    expect(sent.at(-1)).toBe('/ravens delete-id 2');
    fireEvent.click(within(cards[0]).getByRole('button', { name: 'Reply' }));
    expect(screen.getByLabelText('To')).toHaveProperty('value', 'Gimrek');
  });

  it('sends Sent then Inbox, each with its loading text', () => {
    const { store, sent } = openWindow();
    inboxLines(store);
    fireEvent.click(screen.getByRole('tab', { name: 'Sent' }));
    screen.getByText('Looking through the ravens you sent…');
    act(() => {
      store.dispatch({ type: T.RAVEN_SENT_LINE, raven: { id: 5, time: 1_700_000_000, to: 'Gimrek', text: 'Hello', readAt: 0 } });
      store.dispatch({ type: T.RAVEN_SENT_END });
    });
    screen.getByText('Not read yet');
    fireEvent.click(screen.getByRole('tab', { name: 'Inbox' }));
    expect(sent).toEqual(['/ravens', '/ravens sent', '/ravens']);
    screen.getByText('The ravens are flying in…');
  });

  it('hides the tabs and put-away controls the realm does not offer', () => {
    const { store } = openWindow('');
    inboxLines(store);
    expect(screen.queryByRole('tablist')).toBeNull();
    expect(screen.queryByRole('button', { name: 'Put away' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Put away read ravens' })).toBeNull();
  });

  it('composes and sends one clean line, keeping the recipient', () => {
    const { sent, store } = openWindow();
    fireEvent.click(screen.getByRole('button', { name: 'New raven' }));
    const send = screen.getByRole('button', { name: 'Send raven' });
    expect(send).toHaveProperty('disabled', true);
    fireEvent.change(screen.getByLabelText('To'), { target: { value: ' Gimrek ' } });
    fireEvent.change(screen.getByLabelText('Message'), { target: { value: 'Two\n\nlines   here' } });
    fireEvent.click(send);
    expect(sent.at(-1)).toBe('/raven Gimrek Two lines here');
    expect(store.getState().ravens.result).toBe('Your raven takes wing…');
    expect(screen.queryByLabelText('Message')).toBeNull();
  });

  it('opens the compose form for a recipient, and an empty one for a single space', () => {
    const { store } = openWindow();
    act(() => void store.dispatch({ type: T.RAVENS_CLOSE }));
    act(() => void store.dispatch(ravensOpen('Gimrek')));
    expect(screen.getByLabelText('To')).toHaveProperty('value', 'Gimrek');
    act(() => void store.dispatch({ type: T.RAVENS_CLOSE }));
    act(() => void store.dispatch(ravensOpen(' ')));
    expect(screen.getByLabelText('To')).toHaveProperty('value', '');
  });
});

describe('TerminalRavensView', () => {
  it('asks for the inbox, lists it, opens a raven by number and goes back with Escape', () => {
    const view = renderRealm(<TerminalRavensView width={78} />);
    act(() => {
      view.store.dispatch(activateChat());
      view.store.dispatch({ type: T.RAVEN_CAPS, caps: 'sent delete' });
      view.store.dispatch(ravensOpen());
    });
    expect(view.chat).toEqual(['/ravens']);
    screen.getByText('The ravens are flying in...');
    inboxLines(view.store);
    const input = screen.getByLabelText('ravens');
    fireEvent.change(input, { target: { value: '2' } });
    fireEvent.keyDown(input, { key: 'Enter' });
    screen.getByText('Mind the road');
    expect(screen.queryByText('[r] reply')).toBeNull();
    fireEvent.keyDown(input, { key: 'Escape' });
    expect(screen.getAllByTitle('Open')).toHaveLength(2);
    fireEvent.keyDown(input, { key: 'Escape' });
    expect(view.store.getState().ravens.open).toBe(false);
  });
});
