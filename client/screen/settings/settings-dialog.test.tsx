import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { Provider } from 'react-redux';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createClientStore, type Settings, type SettingsStore } from '../../state/index.ts';
import { PlayScreen } from '../PlayScreen.tsx';
import { recordingServices, renderScreen } from '../testing.tsx';
import { closeCornerWindow, openCornerWindow } from './corner-windows.ts';
import { SettingsAccessProvider, type SettingsAccess } from './settings-access.tsx';
import { createSignInKeyStore, registerPageSignIn } from '../../accounts/index.ts';
import { fakeHost, keyOf, storedNames } from '../../accounts/fake-host.ts';
import { AWAY_LOGIN_KEY } from '../../state/index.ts';
import { SettingsDialog } from './SettingsDialog.tsx';

function recordingStore(initial: Settings) {
  const values = new Map<string, unknown>([['settings', initial]]);
  const resets: string[] = [];
  const store: SettingsStore = {
    get: (key) => values.get(key),
    set: (key, value) => void values.set(key, value),
    reset: (key) => void (resets.push(key), values.delete(key)),
  };
  return { bridgeStore: store, stored: () => values.get('settings') as Settings, resets };
}

function openSettings(settings: Settings, options: { staff?: boolean; access?: Partial<SettingsAccess> } = {}) {
  const saved = recordingStore(settings);
  const access: SettingsAccess = { store: saved.bridgeStore, keepPlayingOffered: false, ...options.access };
  const view = renderScreen(
    <SettingsAccessProvider access={access}>
      <SettingsDialog />
    </SettingsAccessProvider>,
    { state: { settings }, services: { isStaff: () => options.staff === true } },
  );
  act(() => openCornerWindow('settings'));
  return { ...view, ...saved };
}

const dialog = () => screen.getByTestId('settings-dialog');
const choose = (label: string, value: string) => fireEvent.change(screen.getByLabelText(label, { selector: 'select' }), { target: { value } });
const flip = (label: string) => fireEvent.click(screen.getByLabelText(label, { selector: 'input' }));
const tab = (name: string) => fireEvent.click(screen.getByRole('tab', { name }));
const press = (name: string) => fireEvent.click(within(dialog()).getByRole('button', { name }));

beforeEach(() => sessionStorage.clear());
afterEach(() => {
  act(() => closeCornerWindow());
  cleanup();
});

describe('settings: immediate and on-save fields', () => {
  it('unsaved equipment icons stay out of the settings in force, even when an immediate field changes after them', () => {
    const { store, stored } = openSettings({ uiStyle: 'legacy', equipmentIcons: 'modern', realm: 'main' });
    choose('Equipment icons', 'classic');
    tab('Weather');
    flip('Weather');
    expect(store.getState().settings).toMatchObject({ weather: false, equipmentIcons: 'modern' });
    expect(stored()).toMatchObject({ weather: false, equipmentIcons: 'modern' });
    press('Close');
    expect(screen.queryByTestId('settings-dialog')).toBeNull();
    expect(store.getState().settings.equipmentIcons).toBe('modern');
  });

  it('Save applies the on-save fields and closes without reloading when the realm stays', () => {
    const { store, stored, recorded } = openSettings({ uiStyle: 'legacy', equipmentIcons: 'modern', realm: 'main' });
    choose('Equipment icons', 'classic');
    press('Save');
    expect(store.getState().settings.equipmentIcons).toBe('classic');
    expect(stored().equipmentIcons).toBe('classic');
    expect(recorded.reloads).toBe(0);
    expect(screen.queryByTestId('settings-dialog')).toBeNull();
  });

  it.each([
    ['with an immediate change before Save', true],
    ['alone', false],
  ])('a new realm %s is stored only by Save, which reloads', (_what, alsoImmediate) => {
    sessionStorage.setItem('settingsTab', '3');
    const { stored, recorded } = openSettings({ uiStyle: 'modern', realm: 'main' }, { staff: true });
    expect(screen.getByRole('tab', { name: 'Staff', selected: true })).toBeTruthy();
    choose('Realm', 'test');
    if (alsoImmediate) {
      tab('Sound');
      flip('Mention sound');
      expect(stored()).toMatchObject({ realm: 'main', mentionSound: false });
    }
    press('Save');
    expect(stored().realm).toBe('test');
    expect(recorded.reloads).toBe(1);
  });

  it('choosing the style changes the screen at once and brings the Account tab', () => {
    const { store, stored } = openSettings({ uiStyle: 'modern' });
    choose('Style', 'legacy');
    expect(store.getState().settings.uiStyle).toBe('legacy');
    expect(stored().uiStyle).toBe('legacy');
    expect(screen.getByRole('tab', { name: 'Account' })).toBeTruthy();
    expect(screen.queryByLabelText('Appearance', { selector: 'select' })).toBeNull();
    expect(screen.getByLabelText('Equipment icons', { selector: 'select' })).toBeTruthy();
  });

  it('turning story cards off hides the pictures switch', () => {
    openSettings({ uiStyle: 'modern' });
    expect(screen.getByLabelText('Pictures', { selector: 'input' })).toBeTruthy();
    flip('Story cards');
    expect(screen.queryByLabelText('Pictures', { selector: 'input' })).toBeNull();
  });

  it.each([
    ['4', 'Weather'],
    ['-2', 'Look'],
    ['x', 'Look'],
  ])('a remembered tab %s opens %s', (remembered, name) => {
    sessionStorage.setItem('settingsTab', remembered);
    openSettings({ uiStyle: 'modern' });
    expect(screen.getByRole('tab', { name, selected: true })).toBeTruthy();
  });

  it('clearing saved account data resets the stored account names and the last sign-in\'s account', async () => {
    localStorage.setItem(AWAY_LOGIN_KEY, JSON.stringify({ account: 'frodo', passkey: false }));
    const { resets } = openSettings({ uiStyle: 'legacy' });
    tab('Account');
    press('Clear Saved Account Data');
    expect(resets).toEqual(['accounts']);
    expect(localStorage.getItem(AWAY_LOGIN_KEY)).toBeNull();
    expect(await screen.findByText('Account data cleared')).toBeTruthy();
  });

  it('the desktop build shows no alerts in the Sound tab', () => {
    openSettings({});
    tab('Sound');
    expect(screen.queryByText('Alerts')).toBeNull();
  });
});

describe('settings: the device tab', () => {
  // The page's one key store, over a stand-in for the host's credential store.
  function keepAccounts(names: string[]) {
    const host = fakeHost();
    if (names.length > 0) {
      host.lists.set('main', JSON.stringify({ v: 2, accounts: names.map((name, i) => ({ name, key: keyOf(String(i + 1)), used: 10 - i })) }));
    }
    registerPageSignIn({ keyStore: createSignInKeyStore({ listStore: host.listStore, keyStore: host.keyStore }), realm: () => 'main' });
    return host;
  }
  afterEach(() => registerPageSignIn({ keyStore: createSignInKeyStore({}), realm: () => null }));

  it('keep playing switches at once, with the hint of its state', () => {
    const { stored } = openSettings({}, { access: { keepPlayingOffered: true } });
    tab('Device');
    expect(screen.getByText(/Closing the window hides it/)).toBeTruthy();
    flip('Keep playing when the window is closed');
    expect(stored().keepPlaying).toBe(false);
    expect(screen.getByText('Closing the window quits the app and leaves the realm.')).toBeTruthy();
  });

  it.each([
    ['no key store and no keep playing', false, false, false],
    ['a key store', true, false, true],
    ['keep playing alone', false, true, true],
  ])('with %s the Device tab is there: %s', (_what, keys, keepPlaying, shown) => {
    if (keys) keepAccounts([]);
    openSettings({}, { access: { keepPlayingOffered: keepPlaying } });
    expect(screen.queryByRole('tab', { name: 'Device' }) !== null).toBe(shown);
    if (!shown) return;
    tab('Device');
    expect(screen.queryByText('Stay signed in') !== null).toBe(keys);
  });

  it('lists the kept accounts under their hint, newest first, and forgets one; with one left there is no Forget All', async () => {
    const host = keepAccounts(['Frodo', '']);
    openSettings({});
    tab('Device');
    const list = await screen.findByRole('list');
    expect(list.className).toContain('kept-accounts');
    expect(within(list).getAllByRole('listitem').map((li) => li.firstChild!.textContent)).toEqual(['Frodo', 'Your account']);
    // The hint comes first, then the list, then "Forget All" under it.
    const field = list.closest('.settings-field')!;
    expect(field.querySelector('.settings-hint')!.textContent).toMatch(/^Opening the app signs in to these accounts/);
    expect([...field.children].map((c) => c.className.split(' ')[0])).toEqual(['settings-field-label', 'settings-hint', 'kept-accounts', expect.any(String)]);
    fireEvent.click(screen.getByRole('button', { name: 'Forget Frodo' }));
    await screen.findByText('Frodo forgotten on this device');
    expect(storedNames(host)).toEqual(['']);
    await waitFor(() => expect(screen.queryByRole('button', { name: 'Forget All' })).toBeNull());
    expect(screen.getByRole('button', { name: 'Forget this account' })).toBeTruthy();
  });

  it('Forget All signs the device out and empties the list', async () => {
    const host = keepAccounts(['Frodo', 'Sam']);
    openSettings({});
    tab('Device');
    fireEvent.click(await screen.findByRole('button', { name: 'Forget All' }));
    await screen.findByText('Signed out on this device');
    expect(host.lists.has('main')).toBe(false);
    await waitFor(() => expect(screen.getByText(/No account stays signed in here/)).toBeTruthy());
  });

  it('after a write the host refused, the list shows what the device still keeps: nothing', async () => {
    const host = keepAccounts(['Frodo', 'Sam']);
    openSettings({});
    tab('Device');
    await screen.findByRole('button', { name: 'Forget Sam' });
    const set = host.listStore.set;
    host.listStore.set = () => Promise.reject(new Error('refused'));
    fireEvent.click(screen.getByRole('button', { name: 'Forget Sam' }));
    await waitFor(() => expect(screen.getByText(/No account stays signed in here/)).toBeTruthy());
    host.listStore.set = set;
    expect(screen.queryByRole('button', { name: 'Forget Frodo' })).toBeNull();
    expect(host.lists.has('main')).toBe(false);
  });

  it('a key store that cannot be read shows no kept account', async () => {
    const host = keepAccounts(['Frodo']);
    host.failing = true;
    openSettings({});
    tab('Device');
    await waitFor(() => expect(screen.getByText(/No account stays signed in here/)).toBeTruthy());
    expect(screen.queryByRole('list')).toBeNull();
  });
});

describe('settings across a style swap', () => {
  it('stays open with its tab while the screen behind goes modern → legacy → java', async () => {
    const store = createClientStore({ settings: { uiStyle: 'modern' } });
    const saved = recordingStore({ uiStyle: 'modern' });
    const { container } = render(
      <Provider store={store}>
        <SettingsAccessProvider access={{ store: saved.bridgeStore, keepPlayingOffered: false }}>
          <PlayScreen services={recordingServices().services} />
        </SettingsAccessProvider>
      </Provider>,
    );
    fireEvent.click(container.querySelector('.settings .settings-btn')!);
    await screen.findByTestId('settings-dialog', {}, { timeout: 2000 });
    choose('Style', 'legacy');
    await waitFor(() => expect(container.querySelector('.ui-legacy .legacy-icons .settings-btn')).not.toBeNull());
    tab('Account');
    choose('Style', 'java');
    await waitFor(() => expect(container.querySelector('.ui-java .tj-icons .changelog-btn')).not.toBeNull());
    // The Account tab went with the legacy style; the remembered fourth tab is now the last.
    expect(screen.getByRole('tab', { name: 'Weather', selected: true })).toBeTruthy();
    expect(screen.getByLabelText('Style', { selector: 'select' })).toHaveProperty('value', 'java');
    expect(saved.stored().uiStyle).toBe('java');
  });

  it('the version changes button opens the history, newest version first', async () => {
    const store = createClientStore();
    const { container } = render(
      <Provider store={store}>
        <PlayScreen services={recordingServices().services} />
      </Provider>,
    );
    fireEvent.click(container.querySelector('.changelog .changelog-btn')!);
    const history = await screen.findByTestId('changelog-dialog', {}, { timeout: 2000 });
    const headings = within(history).getAllByRole('heading', { level: 1 });
    expect(headings[0].textContent).toMatch(/^Talvane v5 \S+ \(\d{4}-\d\d-\d\d\)$/);
    expect(history.querySelectorAll('.changelog-body ul li').length).toBeGreaterThan(0);
    vi.restoreAllMocks();
  });
});
