// The sign-in views as each look draws them: the account picker, the account-name question with
// the saved names, and the settings rows about kept accounts.
import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { ACCOUNT_NAME_QUESTION, createPickerChannel, createSignInKeyStore, type PickerRequest } from '../../accounts/index.ts';
import { AccountPickerHost, SavedAccountsRow, StaySignedInRow, KEPT_HINT, NONE_KEPT_HINT } from '../../accounts/views.ts';
import { fakeHost, keyOf } from '../../accounts/fake-host.ts';
import { BRIDGE_GLOBAL, type BridgeStore } from '../../link/host-bridge.ts';
import { AWAY_LOGIN_KEY } from '../../state/index.ts';
import { openDialog, renderScreen } from '../testing.tsx';
import { DialogHost } from './DialogHost.tsx';
import { JavaDialogHost } from '../java/JavaDialogHost.tsx';

afterEach(() => cleanup());

// The notices come through the kit's toasts, which take a few turns on a busy machine.
const slow = { timeout: 5000 };

describe.each(['modern', 'java'] as const)('the account picker (%s look)', (look) => {
  function ask(request: PickerRequest) {
    const channel = createPickerChannel();
    let chosen: string | null | undefined;
    // Asked before the view exists, as at start when the dialog layer is still loading.
    void channel.ask(request).then((name) => (chosen = name));
    renderScreen(<AccountPickerHost look={look} channel={channel} />);
    const box = screen.getByRole('dialog');
    return { box, buttons: () => within(box).getAllByRole('button'), chosen: () => chosen };
  }

  it.each<[string, PickerRequest, string, string]>([
    ['opening', { reason: 'open', names: ['frodo', 'sam'] }, 'Which account?', 'This device stays signed in to more than one account. Choose one to play.'],
    ['a switch', { reason: 'switch', names: ['sam'], leaving: 'Frodo' }, 'Switch account', 'You have left Frodo. Choose another account kept on this device, or sign in to a different one.'],
    ['a switch from an unknown account', { reason: 'switch', names: ['sam'] }, 'Switch account', 'You have left your account. Choose another account kept on this device, or sign in to a different one.'],
  ])('explains %s and lists the names, the first focused', async (_, request, title, text) => {
    const { box, buttons } = ask(request);
    expect(within(box).getByText(title)).toBeTruthy();
    expect(within(box).getByText(text)).toBeTruthy();
    const stack = box.querySelector('.account-picker')!;
    expect([...stack.querySelectorAll('button')].map((b) => b.textContent)).toEqual([...request.names, 'Another account']);
    await waitFor(() => expect(document.activeElement).toBe(buttons().find((b) => b.textContent === request.names[0])));
  });

  it.each<[string, string | null]>([
    ['Your account', ''],
    ['sam', 'sam'],
    ['Another account', null],
  ])('"%s" answers with its account', async (label, expected) => {
    const { box, chosen } = ask({ reason: 'open', names: ['sam', ''] });
    fireEvent.click(within(box).getByRole('button', { name: label }));
    await waitFor(() => expect(chosen()).toBe(expected));
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('offers no way out but a choice', async () => {
    const { box, chosen } = ask({ reason: 'open', names: ['frodo', 'sam'] });
    expect(within(box).queryByRole('button', { name: /close|×/i })).toBeNull();
    await waitFor(() => expect(box.contains(document.activeElement)).toBe(true));
    fireEvent.keyDown(document.activeElement!, { key: 'Escape', code: 'Escape' });
    await new Promise((r) => setTimeout(r, 0));
    expect(chosen()).toBeUndefined();
    expect(screen.getByRole('dialog')).toBeTruthy();
  });
});

function memoryStore(initial: Record<string, unknown> = {}): BridgeStore & { items: Record<string, unknown> } {
  const items: Record<string, unknown> = { ...initial };
  return {
    items,
    get: (key) => (key in items ? items[key] : key === 'accounts' ? [] : undefined),
    set: (key, value) => void (items[key] = JSON.parse(JSON.stringify(value))),
    reset: (key) => void delete items[key],
  };
}

describe.each([
  ['modal', () => <DialogHost />],
  ['java', () => <JavaDialogHost />],
] as const)('the account-name question (%s look)', (look, Host) => {
  let bridge: ReturnType<typeof memoryStore>;
  beforeEach(() => {
    bridge = memoryStore();
    (window as unknown as Record<string, unknown>)[BRIDGE_GLOBAL] = { store: bridge };
    return () => void delete (window as unknown as Record<string, unknown>)[BRIDGE_GLOBAL];
  });

  function ask(answers: string[] = []) {
    const view = renderScreen(<Host />);
    act(() => openDialog(view.store, 'string', ACCOUNT_NAME_QUESTION));
    const field = () => screen.getAllByRole('dialog').at(-1)!.querySelector('input') as HTMLInputElement;
    const answer = (text: string) => {
      fireEvent.change(field(), { target: { value: text } });
      fireEvent.keyDown(field(), { key: 'Enter' });
      answers.push(text);
    };
    return { ...view, field, answer };
  }

  const saved = () => (bridge.items.accounts as { name: string }[] | undefined)?.map((a) => a.name);

  it('saves a name once in lower case, sends it as typed, keeps its blanks, and never saves an empty answer', () => {
    for (const text of ['Frodo', 'FRODO', ' sam ', '']) {
      const { recorded, answer, unmount } = ask();
      answer(text);
      expect(recorded.answers).toEqual([text]);
      unmount();
    }
    expect(saved()).toEqual(['frodo', ' sam ']);
  });

  it('with nothing saved shows a plain field', () => {
    const { field } = ask();
    expect(field().placeholder).toBe('');
    expect(screen.getAllByRole('dialog').at(-1)!.querySelector('select, datalist, [role="listbox"]')).toBeNull();
  });

  it('offers only the text names of a damaged list, each once', () => {
    bridge.items.accounts = [{ name: 'frodo' }, 'sam', { name: 7 }, null, { name: 'frodo' }, { name: 'merry' }];
    ask();
    const box = screen.getAllByRole('dialog').at(-1)!;
    const offered = [...box.querySelectorAll('option, [role="option"]')].map((o) => (o instanceof HTMLOptionElement ? o.value : o.textContent)).filter((v) => v !== '');
    expect(offered).toEqual(['frodo', 'merry']);
  });

  it('reads a list that is no list at all as nothing saved', () => {
    bridge.items.accounts = { name: 'frodo' };
    const { answer, recorded } = ask();
    answer('Sam');
    expect(recorded.answers).toEqual(['Sam']);
    expect(saved()).toEqual(['sam']);
  });

  if (look === 'modal') {
    it('picks a saved name from the selection, under its placeholder', () => {
      bridge.items.accounts = [{ name: 'frodo' }, { name: 'sam' }];
      const { recorded, field } = ask();
      const select = screen.getByRole('combobox', { name: 'Saved accounts' }) as HTMLSelectElement;
      expect(select.querySelector('option')!.textContent).toBe('Choose an existing account...');
      expect(field().placeholder).toBe('Or use a different account');
      fireEvent.change(select, { target: { value: 'sam' } });
      fireEvent.click(screen.getByRole('button', { name: 'Ok' }));
      expect(recorded.answers).toEqual(['sam']);
      expect(saved()).toEqual(['frodo', 'sam']);
    });
  } else {
    // The names are drawn in the page, under the field: a native suggestion list would open as
    // a desktop window of its own over OK and Cancel.
    const suggested = () => [...document.querySelectorAll('#tj-saved-accounts [role="option"]')].map((o) => o.textContent);
    const key = (field: HTMLElement, k: string) => fireEvent.keyDown(field, { key: k });

    it.each<[string, string[], string, string[]]>([
      ['every saved name on an empty field', ['frodo', 'sam'], '', ['frodo', 'sam']],
      ['the names that begin with the typed text, letter case ignored', ['frodo', 'fredegar', 'sam'], 'FR', ['frodo', 'fredegar']],
      ['nothing once the field holds a whole name', ['frodo', 'sam'], 'Frodo', []],
      ['nothing when no name begins so', ['frodo', 'sam'], 'x', []],
    ])('suggests %s', (_what, names, typed, shown) => {
      bridge.items.accounts = names.map((name) => ({ name }));
      const { field } = ask();
      if (typed) fireEvent.change(field(), { target: { value: typed } });
      expect(suggested()).toEqual(shown);
      expect(field().getAttribute('aria-expanded')).toBe(String(shown.length > 0));
      expect(document.querySelector('datalist')).toBeNull();
    });

    it('Down and Enter put a suggestion in the field; a second Enter sends it', () => {
      bridge.items.accounts = [{ name: 'frodo' }, { name: 'sam' }];
      const { field, recorded } = ask();
      key(field(), 'ArrowDown');
      key(field(), 'ArrowDown');
      expect(document.getElementById(field().getAttribute('aria-activedescendant')!)!.textContent).toBe('sam');
      key(field(), 'Enter');
      expect(field().value).toBe('sam');
      expect(recorded.answers).toEqual([]);
      key(field(), 'Enter');
      expect(recorded.answers).toEqual(['sam']);
    });

    it('Up wraps to the last name, Escape lets go of it and leaves the window open', () => {
      bridge.items.accounts = [{ name: 'frodo' }, { name: 'sam' }];
      const { field, recorded } = ask();
      key(field(), 'ArrowUp');
      expect(screen.getByRole('option', { selected: true }).textContent).toBe('sam');
      key(field(), 'Escape');
      expect(screen.queryByRole('option', { selected: true })).toBeNull();
      expect(recorded.cancels).toBe(0);
      expect(field().isConnected).toBe(true);
      key(field(), 'Enter');
      expect(recorded.answers).toEqual(['']);
    });

    it('a click on a name fills the field and keeps the focus there', () => {
      bridge.items.accounts = [{ name: 'frodo' }, { name: 'sam' }];
      const { field, recorded } = ask();
      const sam = screen.getByRole('option', { name: 'sam' });
      expect(fireEvent.mouseDown(sam)).toBe(false); // the press does not take the focus
      fireEvent.click(sam);
      expect(field().value).toBe('sam');
      expect(document.activeElement).toBe(field());
      expect(suggested()).toEqual([]);
      fireEvent.click(screen.getByRole('button', { name: 'OK' }));
      expect(recorded.answers).toEqual(['sam']);
    });
  }

  it('is drawn before the question claimers', () => {
    const claimed = renderScreen(<Host />, { services: { questionClaimers: [() => <div>claimed</div>] } });
    act(() => openDialog(claimed.store, 'string', ACCOUNT_NAME_QUESTION));
    expect(screen.queryByText('claimed')).toBeNull();
    expect(screen.getByText(ACCOUNT_NAME_QUESTION)).toBeTruthy();
  });
});

describe('the settings rows', () => {
  function keptStore(names: string[]) {
    const host = fakeHost();
    host.lists.set('main', JSON.stringify({ v: 2, accounts: names.map((name, i) => ({ name, key: keyOf(String(i + 1)), used: 10 - i })) }));
    return { host, keyStore: createSignInKeyStore({ listStore: host.listStore, keyStore: host.keyStore }) };
  }

  it('lists the kept accounts with "Forget" named for each, and forgets one with a notice', async () => {
    const { host, keyStore } = keptStore(['frodo', '']);
    renderScreen(<StaySignedInRow keyStore={keyStore} realm="main" />);
    const list = await screen.findByRole('list', {}, slow);
    expect(list.className).toContain('kept-accounts');
    expect(within(list).getAllByRole('listitem').map((li) => li.firstChild!.textContent)).toEqual(['frodo', 'Your account']);
    expect(screen.getByText(KEPT_HINT)).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Forget this account' }));
    expect(await screen.findByText('Forgotten on this device', {}, slow)).toBeTruthy();
    const forgetFrodo = () => screen.getByRole('button', { name: 'Forget frodo' }) as HTMLButtonElement;
    await waitFor(() => expect(forgetFrodo().disabled).toBe(false), slow);
    fireEvent.click(forgetFrodo());
    expect(await screen.findByText('frodo forgotten on this device', {}, slow)).toBeTruthy();
    expect(screen.getAllByText('Next time that account asks for its password.').length).toBeGreaterThan(0);
    await waitFor(() => expect(screen.getByText(NONE_KEPT_HINT)).toBeTruthy(), slow);
    expect(host.lists.has('main')).toBe(false);
  });

  it('offers "Forget All" only with more than one account, and signs out', async () => {
    const { host, keyStore } = keptStore(['frodo', 'sam']);
    renderScreen(<StaySignedInRow keyStore={keyStore} realm="main" />);
    fireEvent.click(await screen.findByRole('button', { name: 'Forget All' }, slow));
    expect(await screen.findByText('Signed out on this device', {}, slow)).toBeTruthy();
    expect(screen.getByText('Next time the app asks for your password.')).toBeTruthy();
    expect(host.lists.has('main')).toBe(false);
    expect(screen.queryByRole('button', { name: 'Forget All' })).toBeNull();
  });

  it('shows nothing without a key store', () => {
    const { container } = renderScreen(<StaySignedInRow keyStore={createSignInKeyStore({})} realm="main" />);
    expect(container.textContent).toBe('');
  });

  it('"Clear Saved Account Data" forgets the saved names and the last sign-in\'s account', () => {
    const store = memoryStore({ accounts: [{ name: 'frodo' }] });
    localStorage.setItem(AWAY_LOGIN_KEY, JSON.stringify({ account: 'frodo', passkey: false }));
    renderScreen(<SavedAccountsRow store={store} storage={() => localStorage} />);
    fireEvent.click(screen.getByRole('button', { name: 'Clear Saved Account Data' }));
    expect(store.items.accounts).toBeUndefined();
    expect(localStorage.getItem(AWAY_LOGIN_KEY)).toBeNull();
    expect(screen.getByText('Account data cleared')).toBeTruthy();
  });
});
