import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { cleanup } from '@testing-library/react';
import { DialogHost } from './DialogHost.tsx';
import { JavaDialogHost } from '../java/JavaDialogHost.tsx';
import { openDialog, renderScreen } from '../testing.tsx';
import { splitSheetLine } from './Sheets.tsx';

afterEach(() => cleanup());

const hosts = [
  ['modal', () => <DialogHost />],
  ['java', () => <JavaDialogHost />],
] as const;

function field(): HTMLInputElement {
  return screen.getAllByRole('dialog').at(-1)!.querySelector('input') as HTMLInputElement;
}

describe.each(hosts)('question dialogs (%s look)', (look, Host) => {
  it.each(['string', 'password'] as const)('Enter in an empty %s field sends an empty answer and closes', async (kind) => {
    const { store, recorded } = renderScreen(<Host />);
    act(() => openDialog(store, kind, 'What is your password?'));
    await waitFor(() => expect(field()).toBeTruthy());
    expect(field().type).toBe(kind === 'password' ? 'password' : 'text');
    fireEvent.keyDown(field(), { key: 'Enter' });
    expect(recorded.answers).toEqual(['']);
    expect(store.getState().dialog.type).toBeUndefined();
  });

  it('sends the text as typed, blanks kept', async () => {
    const { store, recorded } = renderScreen(<Host />);
    act(() => openDialog(store, 'string', 'Your name?'));
    await waitFor(() => expect(field()).toBeTruthy());
    fireEvent.change(field(), { target: { value: '  Frodo ' } });
    fireEvent.click(screen.getByRole('button', { name: look === 'java' ? 'OK' : 'Ok' }));
    expect(recorded.answers).toEqual(['  Frodo ']);
  });

  it('cancels with the close button', async () => {
    const { store, recorded } = renderScreen(<Host />);
    act(() => openDialog(store, 'string', 'Your name?'));
    await waitFor(() => expect(field()).toBeTruthy());
    fireEvent.click(screen.getAllByRole('button', { name: look === 'java' ? 'Cancel' : 'Close' }).at(-1)!);
    expect(recorded.cancels).toBe(1);
    expect(recorded.answers).toEqual([]);
    expect(store.getState().dialog.type).toBeUndefined();
  });

  it('a new question starts with an empty field', async () => {
    const { store } = renderScreen(<Host />);
    act(() => openDialog(store, 'string', 'First?'));
    await waitFor(() => expect(field()).toBeTruthy());
    fireEvent.change(field(), { target: { value: 'typed' } });
    act(() => openDialog(store, 'string', 'Second?'));
    await waitFor(() => expect(screen.getByText('Second?')).toBeTruthy());
    expect(field().value).toBe('');
  });

  it('coordinates send x then y, unchecked', async () => {
    const { store, recorded } = renderScreen(<Host />);
    act(() => openDialog(store, 'coordinates', 'Where to?'));
    await waitFor(() => expect(field()).toBeTruthy());
    const [x, y] = [...screen.getAllByRole('dialog').at(-1)!.querySelectorAll('input')];
    fireEvent.change(x, { target: { value: '-3' } });
    fireEvent.change(y, { target: { value: 'north' } });
    fireEvent.keyDown(y, { key: 'Enter' });
    expect(recorded.answers).toEqual(['-3', 'north']);
  });

  it('a planned map move answers coordinates without showing them', async () => {
    const { store, recorded } = renderScreen(<Host />, { services: { takePlannedMove: () => ({ x: 4, y: -2 }) } });
    act(() => openDialog(store, 'coordinates', 'Where to?'));
    await waitFor(() => expect(recorded.answers).toEqual(['4', '-2']));
    expect(screen.queryByText('Where to?')).toBeNull();
    expect(store.getState().dialog.type).toBeUndefined();
  });
});

describe('the player choice', () => {
  const players = [
    { name: 'Gimrek', info: 'DNK' },
    { name: 'Elwing', info: 'EL' },
    { name: 'Gimrek', info: 'DNK' },
  ];

  it('offers each player once, the first chosen', async () => {
    const { store, recorded } = renderScreen(<DialogHost />, { state: { players } });
    act(() => openDialog(store, 'player', 'Whom?'));
    const list = (await screen.findByRole('combobox')) as HTMLSelectElement;
    expect([...list.options].map((o) => o.value)).toEqual(['Gimrek', 'Elwing']);
    fireEvent.click(screen.getByRole('button', { name: 'Ok' }));
    expect(recorded.answers).toEqual(['Gimrek']);
  });

  it('with nobody in the realm, the modal asks for a typed name', async () => {
    const { store, recorded } = renderScreen(<DialogHost />);
    act(() => openDialog(store, 'player', 'Whom?'));
    await waitFor(() => expect(field()).toBeTruthy());
    expect(screen.queryByRole('combobox')).toBeNull();
    fireEvent.change(field(), { target: { value: 'Bilbo' } });
    fireEvent.keyDown(field(), { key: 'Enter' });
    expect(recorded.answers).toEqual(['Bilbo']);
  });

  it('with nobody in the realm, the java window offers an empty list and sends an empty answer', async () => {
    const { store, recorded } = renderScreen(<JavaDialogHost />);
    act(() => openDialog(store, 'player', 'Whom?'));
    const list = (await screen.findByRole('listbox')) as HTMLSelectElement;
    expect(list.options).toHaveLength(0);
    fireEvent.click(screen.getByRole('button', { name: 'OK' }));
    expect(recorded.answers).toEqual(['']);
  });
});

describe('the scoreboard', () => {
  const page = (start: number, records: string[]) => ({ records, start });

  it('modal: hides Prev on the first page and pages through the pager', async () => {
    const { store, recorded } = renderScreen(<DialogHost />);
    act(() => openDialog(store, 'scoreboard', page(0, ['   1. Gimrek', '   2. Elwing'])));
    const prev = (await screen.findByText('Prev')).closest('button')!;
    expect(getComputedStyle(prev).visibility).toBe('hidden');
    fireEvent.click(screen.getByRole('button', { name: /Next/ }));
    expect(recorded.pager).toEqual(['next']);
    fireEvent.click(screen.getAllByRole('button', { name: 'Close' }).at(-1)!);
    expect(recorded.pager).toEqual(['next', 'clear']);
    expect(store.getState().dialog.type).toBeUndefined();
  });

  it('modal: the last page lists no "No entry." and has no Next', async () => {
    const { store } = renderScreen(<DialogHost />);
    act(() => openDialog(store, 'scoreboard', page(100, [' 101. Borlach', 'No entry.'])));
    await screen.findByText(' 101. Borlach', { normalizer: (s) => s });
    expect(screen.queryByText('No entry.')).toBeNull();
    expect(screen.queryByRole('button', { name: /Next/ })).toBeNull();
    expect(screen.getByRole('button', { name: /Prev/ })).toBeTruthy();
  });

  it('java: Next disabled at the end, Prev disabled at the start, OK clears the pager', async () => {
    const { store, recorded } = renderScreen(<JavaDialogHost />);
    act(() => openDialog(store, 'scoreboard', page(0, ['   1. Gimrek', 'No entry.'])));
    const next = (await screen.findByRole('button', { name: 'Next' })) as HTMLButtonElement;
    expect(next.disabled).toBe(true);
    expect((screen.getByRole('button', { name: 'Prev' }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.queryByText('No entry.')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'OK' }));
    expect(recorded.pager).toEqual(['clear']);
  });
});

describe('sheets', () => {
  it.each([
    ['Level: 12', ['Level:', ' 12']],
    ['Time: 12:30', ['Time:', ' 12:30']],
    ['  A plain line  ', ['A plain line', '']],
  ])('splits %j at its first colon', (line, expected) => {
    expect(splitSheetLine(line)).toEqual(expected);
  });

  it('draws the player information with its composed rows', async () => {
    const data = Array.from({ length: 43 }, (_, i) => `v${i}`);
    data[0] = 'Aragorn';
    const { store } = renderScreen(<DialogHost />);
    act(() => openDialog(store, 'playerInfo', data));
    await screen.findByText('Aragorn');
    expect(screen.getByText('v8 / (v9 + v10 shield)')).toBeTruthy();
    expect(screen.getByText('Created On:').nextElementSibling?.textContent).toBe('v42');
  });
});

describe('connection dialogs', () => {
  it('Connection Failed cannot be dismissed and retries by reloading', async () => {
    const { store, recorded } = renderScreen(<DialogHost />);
    act(() => openDialog(store, 'connectionFailed', null));
    await screen.findByText('There was a problem connecting to the server.');
    expect(screen.queryByRole('button', { name: 'Close' })).toBeNull();
    fireEvent.keyDown(screen.getByRole('dialog'), { key: 'Escape' });
    expect(store.getState().dialog.type).toBe('connectionFailed');
    fireEvent.click(screen.getByRole('button', { name: 'Retry' }));
    expect(recorded.reloads).toBe(1);
    expect(screen.getByRole('link', { name: 'Phorums' }).getAttribute('href')).toBe('https://site.example/phorums');
  });

  it('Connection Failed names the realm and offers the other one to staff', async () => {
    const switched: string[] = [];
    const { store } = renderScreen(<DialogHost />, {
      state: { settings: { realm: 'test' } },
      services: { isStaff: () => true, switchRealm: (r) => void switched.push(r) },
    });
    act(() => openDialog(store, 'connectionFailed', null));
    await screen.findByText('There was a problem connecting to the Test realm.');
    fireEvent.click(screen.getByRole('button', { name: 'Switch to the Main realm' }));
    expect(switched).toEqual(['main']);
  });

  it('Farewell offers to come back as the kept character', async () => {
    const back: string[] = [];
    const { store, recorded } = renderScreen(<DialogHost />, {
      services: { keptCharacter: () => 'Thalion', continueAs: (n) => void back.push(n) },
    });
    act(() => openDialog(store, 'connectionClosed', null));
    await screen.findByText('Talvane was in the background, so your character was saved and you left the realm.');
    fireEvent.click(screen.getByRole('button', { name: 'Continue as Thalion' }));
    fireEvent.click(screen.getByRole('button', { name: 'Website' }));
    expect(back).toEqual(['Thalion']);
    expect(recorded.opened).toEqual(['https://site.example/']);
  });

  it('Error reloads the client when closed', async () => {
    const { store, recorded } = renderScreen(<DialogHost />);
    act(() => openDialog(store, 'error', 'The floor gives way'));
    await screen.findByText('The floor gives way');
    fireEvent.click(screen.getAllByRole('button', { name: 'Close' }).at(-1)!);
    expect(recorded.reloads).toBe(1);
    expect(store.getState().dialog.type).toBeUndefined();
  });

  it('the java Error window closes without reloading', async () => {
    const { store, recorded } = renderScreen(<JavaDialogHost />);
    act(() => openDialog(store, 'error', ['Line one', 'Line two']));
    await screen.findByText('Line two');
    fireEvent.click(screen.getByRole('button', { name: 'OK' }));
    expect(recorded.reloads).toBe(0);
    expect(store.getState().dialog.type).toBeUndefined();
  });

  it('Update Available installs through the host and shows its progress', async () => {
    let report: (p: number | null) => void = () => {};
    let fail: (e: unknown) => void = () => {};
    const installUpdate = (progress: (p: number | null) => void) =>
      new Promise<void>((_resolve, reject) => {
        report = progress;
        fail = reject;
      });
    const { store } = renderScreen(<DialogHost />, { services: { updates: { canInstallUpdate: () => true, installUpdate } } });
    act(() => openDialog(store, 'updateAvailable', null));
    fireEvent.click(await screen.findByRole('button', { name: 'Update now' }));
    expect(screen.getByText('Downloading the update…')).toBeTruthy();
    act(() => report(42));
    expect(screen.getByText('Downloading the update… 42%')).toBeTruthy();
    // While installing, closing does nothing.
    fireEvent.click(screen.getAllByRole('button', { name: 'Close' }).at(-1)!);
    expect(store.getState().dialog.type).toBe('updateAvailable');
    const errors: unknown[] = [];
    const original = console.error;
    console.error = (...args: unknown[]) => void errors.push(args);
    await act(async () => fail(new Error('bad signature')));
    console.error = original;
    expect(await screen.findByText(/The update could not be installed\. Please visit/)).toBeTruthy();
    expect(errors).toHaveLength(1);
  });

  it('Update Available without an installer links to the download page', async () => {
    const { store, recorded } = renderScreen(<DialogHost />);
    act(() => openDialog(store, 'updateAvailable', null));
    fireEvent.click(await screen.findByRole('link', { name: 'site.example' }));
    expect(recorded.opened).toEqual(['https://site.example/play']);
  });
});

describe('question claims', () => {
  it('a feature that claims a string question draws it instead of the dialog', async () => {
    const { store } = renderScreen(<DialogHost />, {
      services: { questionClaimers: [() => null, (q) => (q === 'Riddle?' ? <p>riddle drawn</p> : null)] },
    });
    act(() => openDialog(store, 'string', 'Riddle?'));
    await screen.findByText('riddle drawn');
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('the java host leaves a string question to the running riddle', async () => {
    const { store } = renderScreen(<JavaDialogHost />, { state: { dialog: { riddle: { seconds: 60, at: 0 } } } });
    act(() => openDialog(store, 'string', 'Your answer to the riddle?'));
    await screen.findByText('Your answer to the riddle?');
    expect(document.querySelector('.tj-window')).toBeNull();
  });

  it('a password with a set-up address shows the code place and its note, also in java', async () => {
    const { store } = renderScreen(<JavaDialogHost />, { state: { dialog: { mfaSetupUri: 'otpauth://totp/x' } } });
    act(() => openDialog(store, 'password', 'Code?'));
    await screen.findByRole('img', { name: 'Set-up code' });
    expect(screen.getByText(/Scan with your authenticator app/)).toBeTruthy();
  });
});
