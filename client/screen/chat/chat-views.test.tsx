import { beforeAll, describe, expect, it } from 'vitest';
import { act, fireEvent, render, within } from '@testing-library/react';
import { Provider } from 'react-redux';
import { ChakraProvider } from '@chakra-ui/react';
import {
  CHAT_LIMIT,
  activateChat,
  addChatMessage,
  addPlayer,
  addReaction,
  createClientStore,
  mentioned,
  setPlayerClient,
  updateCharacter,
} from '../../state/index.ts';
import { modernTheme } from '../kit/themes.ts';
import { ScreenServicesProvider } from '../kit/services.tsx';
import { recordingServices, renderScreen } from '../testing.tsx';
import { JavaChat, LegacyChat, LegacyPlayers, JavaList, ModernChatBody, ModernPlayersBody, loadChatText, messageKey } from './index.ts';
import { DuelDialog, ReportDialog } from './PlayerDialogs.tsx';

// The parser is there before the first line, as it is in play, so each line draws once.
beforeAll(() => loadChatText());

// Frame-batched lists draw on the next animation frame.
async function nextFrame() {
  await act(async () => {
    await new Promise((r) => requestAnimationFrame(() => r(null)));
  });
}

function setup(ui: JSX.Element, sent: string[] = [], examined: string[] = []) {
  const r = renderScreen(ui, { services: { sendChat: (t) => void sent.push(t), sendExamine: (n) => void examined.push(n) } });
  return { ...r, sent, examined };
}

describe('modern chat lines', () => {
  it('draws each line once while others arrive, the player types, and players change but names do not', async () => {
    const drawn = new Map<number, number>();
    const onDraw = (id: number) => drawn.set(id, (drawn.get(id) ?? 0) + 1);
    const { store, container } = setup(<ModernChatBody onDraw={onDraw} />);
    act(() => {
      store.dispatch(addPlayer('Gimrek', 'F-1'));
      store.dispatch(activateChat());
      store.dispatch(addChatMessage('(1) - Gimrek: first'));
    });
    await nextFrame();
    const first = [...drawn.keys()][0];
    expect(drawn.get(first)).toBe(1);
    for (let i = 0; i < 5; i++) act(() => void store.dispatch(addChatMessage(`(1) - Gimrek: more ${i}`)));
    await nextFrame();
    fireEvent.change(container.querySelector('.modern-chat-field')!, { target: { value: 'hello' } });
    act(() => void store.dispatch(setPlayerClient('Gimrek', 'web')));
    act(() => void store.dispatch(addPlayer('Gimrek', 'F-1')));
    await nextFrame();
    expect(drawn.get(first)).toBe(1);
    expect(drawn.size).toBe(6);
    // A new name among the players may change how a line reads: that one redraws.
    act(() => void store.dispatch(addPlayer('Bob', 'M-2')));
    await nextFrame();
    expect(drawn.get(first)).toBe(2);
  });

  it('scrolled back in a full chat, a line arriving changes the page only in the runs at the two ends', async () => {
    const drawn: number[] = [];
    const { store, container } = setup(<ModernChatBody onDraw={(id) => drawn.push(id)} />);
    act(() => {
      store.dispatch(addPlayer('Gimrek', 'F-1'));
      for (let i = 0; i < CHAT_LIMIT; i++) store.dispatch(addChatMessage(`(1) - Gimrek: line ${i}`));
    });
    await nextFrame();
    // The test page lays nothing out: the reader is at the top of a tall list.
    const list = container.querySelector('.chat-list') as HTMLElement;
    Object.defineProperty(list, 'scrollHeight', { configurable: true, get: () => 50_000 });
    Object.defineProperty(list, 'clientHeight', { configurable: true, get: () => 400 });
    await act(async () => void fireEvent.scroll(list));
    const texts = () => [...list.querySelectorAll('.chat-text')].map((l) => l.textContent);
    expect(texts()).toHaveLength(CHAT_LIMIT);
    // The first arrival while away also brings the "new messages" button.
    act(() => void store.dispatch(addChatMessage('(1) - Gimrek: one more')));
    await nextFrame();

    const changed = new Set<Node>();
    const watch = new MutationObserver((records) => records.forEach((r) => changed.add(r.target)));
    watch.observe(list, { childList: true, subtree: true, characterData: true });
    drawn.length = 0;
    act(() => void store.dispatch(addChatMessage('(1) - Gimrek: the newest')));
    await nextFrame();
    watch.takeRecords().forEach((r) => changed.add(r.target));
    watch.disconnect();

    expect(texts()).toHaveLength(CHAT_LIMIT);
    expect(texts()[0]).toBe('line 2');
    expect(texts().at(-1)).toBe('the newest');
    expect(drawn).toEqual([store.getState().chat.messages.at(-1)!.id]);
    const runs = [...list.children].filter((c) => c.querySelector('.chat-line'));
    expect(runs.length).toBeGreaterThan(2);
    expect([...changed]).toEqual(expect.arrayContaining([runs[0], runs.at(-1)]));
    expect(changed.size).toBe(2);
  });

  it.each([
    ['a stranger without a channel is a notice, shown whole', 'Nobody: hi there', [], '.chat-line-notice', 'Nobody: hi there'],
    ['an emote of someone in the realm, with its channel', '(1) - *Gimrek waves', ['Gimrek'], '.chat-emote', '*Gimrek waves ch 1'],
    ['an emote of someone gone is not one', '*Gimrek waves', [], '.chat-line-notice', '*Gimrek waves'],
    ['a speaker relayed from IRC', '(7) - [Northfire] Osric: ahoy', [], '.irc-badge', 'IRC'],
    ['a text inside one pair of backquotes', '(1) - Gimrek: `plain *text*`', ['Gimrek'], '.chat-text', 'plain *text*'],
  ])('%s', async (_, line, players, selector, text) => {
    const { store, container } = setup(<ModernChatBody />);
    act(() => {
      for (const p of players) store.dispatch(addPlayer(p, 'F-1'));
      store.dispatch(addChatMessage(line));
    });
    await nextFrame();
    expect(container.querySelector(selector)?.textContent?.trim()).toBe(text);
  });

  it('highlights a mention by someone else, not by the player', async () => {
    const { store, container } = setup(<ModernChatBody />);
    act(() => {
      store.dispatch(updateCharacter({ name: 'Bob' }));
      store.dispatch(addChatMessage('(1) - Gimrek: hi @bob'));
      store.dispatch(addChatMessage('(1) - Bob: I am @Bob'));
    });
    await nextFrame();
    const lines = container.querySelectorAll('.chat-line');
    expect(lines[0].classList.contains('chat-line-mention')).toBe(true);
    expect(lines[1].classList.contains('chat-line-mention')).toBe(false);
  });

  it('shows reactions with counts and sends /react with the realm key', async () => {
    const { store, container, sent } = setup(<ModernChatBody />);
    const key = messageKey('Gimrek', 'well met');
    act(() => {
      store.dispatch(activateChat());
      store.dispatch(addPlayer('Gimrek', 'F-1'));
      store.dispatch(addChatMessage('(1) - Gimrek: well met'));
      store.dispatch(addReaction(key, 'fire', 'Ann'));
      store.dispatch(addReaction(key, 'fire', 'Cid'));
    });
    await nextFrame();
    const reaction = container.querySelector('.chat-reaction') as HTMLButtonElement;
    expect(reaction.textContent).toBe('🔥 2');
    expect(reaction.title).toBe('Ann, Cid');
    fireEvent.click(container.querySelector('[aria-label="React to this message"]')!);
    fireEvent.click(container.querySelector('[aria-label="Dragon"]')!);
    expect(sent).toEqual([`/react ${key} dragon`]);
    expect(container.querySelector('.react-panel')).toBeNull();
  });

  it('clears unread mentions while on screen', () => {
    const { store } = setup(<div />);
    act(() => void store.dispatch(mentioned('Gimrek')));
    expect(store.getState().chat.mentionsUnread).toBe(1);
    const view = render(
      <Provider store={store}>
        <ModernChatBody />
      </Provider>,
    );
    expect(store.getState().chat.mentionsUnread).toBe(0);
    view.unmount();
  });
});

describe('the chat field', () => {
  it('completes with Tab, sends with Enter and empties itself', async () => {
    const { store, container, sent } = setup(<ModernChatBody />);
    act(() => {
      store.dispatch(activateChat());
      store.dispatch(addPlayer('Gandalf', 'W-1'));
      store.dispatch(addPlayer('Galadriel', 'E-1'));
    });
    const field = container.querySelector('.modern-chat-field') as HTMLInputElement;
    fireEvent.change(field, { target: { value: '/w ga' } });
    const names = [...container.querySelectorAll('.name-suggestion')].map((b) => b.textContent);
    expect(names).toEqual(['Gandalf', 'Galadriel']);
    fireEvent.keyDown(field, { key: 'Tab' });
    expect(field.value).toBe('/w Gandalf ');
    fireEvent.change(field, { target: { value: '/w Gandalf hello\0 there' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(sent).toEqual(['/w Gandalf hello there']);
    expect(field.value).toBe('');
  });

  it('has no field while out of the realm', () => {
    const { container } = setup(<ModernChatBody />);
    expect(container.querySelector('.modern-chat-field')).toBeNull();
  });
});

describe('players lists', () => {
  const twice = (store: ReturnType<typeof createClientStore>) =>
    act(() => {
      store.dispatch(addPlayer('Gimrek', 'F-1'));
      store.dispatch(addPlayer('Ann', 'E-2'));
      store.dispatch(addPlayer('Gimrek', 'MW-3'));
    });

  it('modern: one row per name at its first place with its last data; click examines', () => {
    const { store, container, examined } = setup(<ModernPlayersBody />);
    expect(container.textContent).toBe('No one else is here.');
    twice(store);
    const rows = container.querySelectorAll('.players-row');
    expect(rows).toHaveLength(2);
    expect(rows[0].querySelector('.players-summary')?.textContent).toBe('Wizard · Magic-User');
    fireEvent.click(rows[0].querySelector('.players-main')!);
    expect(examined).toEqual(['Gimrek']);
  });

  it('legacy: one row per name in the order of last entries, showing the newest', () => {
    const { store, container } = setup(<LegacyPlayers />);
    expect(container.textContent).toBe('There are no players online');
    twice(store);
    const names = [...container.querySelectorAll('.player-name')].map((e) => e.textContent);
    expect(names).toEqual(['E-2- Ann', 'MW-3- Gimrek']);
  });

  it('java: a click selects, a double click examines', () => {
    const { store, container, examined } = setup(<JavaList />);
    twice(store);
    const rows = container.querySelectorAll('.tj-row');
    expect([...rows].map((r) => r.textContent)).toEqual(['MW-3 - 3 - Gimrek', 'E-2 - 2 - Ann']);
    act(() => void store.dispatch(addPlayer('Cid', 'FTN Cid the Wight-bane-4')));
    expect(container.querySelectorAll('.tj-row')[2].textContent).toBe('FTN - 4 - Cid');
    fireEvent.click(rows[1]);
    expect(rows[1].getAttribute('aria-selected')).toBe('true');
    fireEvent.doubleClick(rows[1]);
    expect(examined).toEqual(['Ann']);
  });

  it('the player menu examines, opens ravens, raises the duel and report, and blocks', () => {
    const { store, container, sent, examined } = setup(<ModernPlayersBody />);
    act(() => void store.dispatch(addPlayer('Gimrek', 'F-1')));
    const events: string[] = [];
    const listen = (e: Event) => events.push(`${e.type}:${(e as CustomEvent).detail}`);
    window.addEventListener('talvane-duel', listen);
    window.addEventListener('talvane-report', listen);
    try {
      for (const item of ['Examine', 'Send a raven…', 'Challenge to a duel…', 'Report…', 'Block']) {
        fireEvent.click(container.querySelector('[aria-label="Options for Gimrek"]')!);
        fireEvent.click(within(container.querySelector('.player-menu-list') as HTMLElement).getByText(item));
      }
    } finally {
      window.removeEventListener('talvane-duel', listen);
      window.removeEventListener('talvane-report', listen);
    }
    expect(examined).toEqual(['Gimrek']);
    expect(store.getState().ravens.to).toBe('Gimrek');
    expect(events).toEqual(['talvane-duel:Gimrek', 'talvane-report:Gimrek']);
    expect(sent).toEqual(['/ignore Gimrek']);
  });
});

describe('legacy and java chats', () => {
  it('legacy: speaker, announcement title, mention and Clear', async () => {
    const { store, container } = setup(<LegacyChat />);
    act(() => {
      store.dispatch(updateCharacter({ name: 'Bob' }));
      store.dispatch(activateChat());
      store.dispatch(addChatMessage('(1) - Gimrek: hi @Bob'));
      store.dispatch(addChatMessage('[King] The king rides out'));
    });
    await nextFrame();
    const lines = container.querySelectorAll('.chat-legacy-line');
    expect(lines[0].querySelector('.chat-name')?.textContent).toBe('[Gimrek]:');
    expect(lines[0].classList.contains('chat-legacy-mention')).toBe(true);
    expect(lines[1].classList.contains('chat-legacy-king')).toBe(true);
    expect(lines[1].querySelector('.chat-message b')?.textContent).toBe('The Crown ');
    fireEvent.click(container.querySelector('.chat-clear')!);
    expect(store.getState().chat.messages).toHaveLength(0);
  });

  it('java: one text line per record without "**", and Send only while in the realm', async () => {
    const sent: string[] = [];
    const { store, container } = setup(<JavaChat />, sent);
    act(() => void store.dispatch(addChatMessage('[Deed] (2) - **Ann** earned a deed')));
    await nextFrame();
    expect(container.querySelector('.tj-chat-line')?.textContent).toBe('[Deed] (2) - Ann earned a deed');
    const field = container.querySelector('.tj-entry') as HTMLInputElement;
    expect(field.disabled).toBe(true);
    act(() => void store.dispatch(activateChat()));
    fireEvent.change(field, { target: { value: 'hello' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(sent).toEqual(['hello']);
  });
});

describe('report and duel dialogs', () => {
  function renderDialogs(gold: string) {
    const store = createClientStore();
    store.dispatch(updateCharacter({ gold }));
    const { services } = recordingServices();
    const sent: string[] = [];
    services.sendChat = (t) => void sent.push(t);
    const view = render(
      <Provider store={store}>
        <ChakraProvider theme={modernTheme()}>
          <ScreenServicesProvider services={services}>
            <ReportDialog />
            <DuelDialog />
          </ScreenServicesProvider>
        </ChakraProvider>
      </Provider>,
    );
    return { view, sent };
  }
  const raise = (type: string, name: string) => act(() => void window.dispatchEvent(new CustomEvent(type, { detail: name })));

  it('a wager above the gold carried disables the challenge; a fair one is sent', () => {
    const { view, sent } = renderDialogs('100');
    raise('talvane-duel', 'Gimrek');
    const field = view.getByPlaceholderText('0');
    fireEvent.change(field, { target: { value: '150' } });
    expect(view.getByText('You only carry 100 gold.')).toBeTruthy();
    const button = view.getByText('Throw down the glove').closest('button')!;
    expect(button.disabled).toBe(true);
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(sent).toEqual([]);
    fireEvent.change(field, { target: { value: '40.7' } });
    fireEvent.click(button);
    expect(sent).toEqual(['/duel Gimrek 40']);
    raise('talvane-duel', 'Ann');
    expect((view.getByPlaceholderText('0') as HTMLInputElement).value).toBe('');
    fireEvent.click(view.getByText('Throw down the glove'));
    expect(sent).toEqual(['/duel Gimrek 40', '/duel Ann']);
    view.unmount();
  });

  it('a report is sent trimmed, without NUL, on Enter', () => {
    const { view, sent } = renderDialogs('0');
    raise('talvane-report', 'Gimrek');
    expect(view.getByText('Report Gimrek')).toBeTruthy();
    const field = view.getByPlaceholderText('What happened?');
    fireEvent.change(field, { target: { value: ' spam\0 ' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(sent).toEqual(['/report Gimrek spam']);
    expect(view.queryByText('Report Gimrek')).toBeNull();
    view.unmount();
  });
});

