import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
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

  // Every way out of a question the look offers: the footer's button, the title bar's "×"
  // (java) and Escape, with the focus in the field as the dialog opens.
  const ways = look === 'java' ? (['Cancel', '×', 'Escape'] as const) : (['Close', 'Escape'] as const);
  const kinds = [
    ['string', 'Your name?'],
    ['password', 'What is your password?'],
    ['coordinates', 'Where to?'],
    ['player', 'Whom?'],
  ] as const;
  describe.each(kinds)('a %s question', (kind, question) => {
    it.each(ways)('is cancelled by %s, answering nothing', async (way) => {
      const { store, recorded } = renderScreen(<Host />, { state: { players: [{ name: 'Elwing', info: 'EL' }] } });
      act(() => openDialog(store, kind, question));
      await screen.findByText(question);
      const box = screen.getAllByRole('dialog').at(-1)!;
      await waitFor(() => expect(box.contains(document.activeElement)).toBe(true));
      if (way === 'Escape') fireEvent.keyDown(document.activeElement!, { key: 'Escape', code: 'Escape' });
      else if (way === '×') fireEvent.click(within(box).getByRole('button', { name: 'Close' }));
      else fireEvent.click(within(box).getAllByRole('button', { name: way }).at(-1)!);
      expect(recorded.cancels).toBe(1);
      expect(recorded.answers).toEqual([]);
      expect(store.getState().dialog.type).toBeUndefined();
    });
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

  it('java: Escape closes it as OK does, with nothing focused in it', async () => {
    const { store, recorded } = renderScreen(<JavaDialogHost />);
    act(() => openDialog(store, 'scoreboard', page(0, ['   1. Gimrek'])));
    await screen.findByRole('dialog', { name: 'Scoreboard' });
    fireEvent.keyDown(document.body, { key: 'Escape', code: 'Escape' });
    expect(recorded.pager).toEqual(['clear']);
    expect(store.getState().dialog.type).toBeUndefined();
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

  describe('the modal host', () => {
    const NOW = Date.UTC(2026, 11, 13, 6, 30);
    beforeEach(() => {
      vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'] });
      vi.setSystemTime(NOW);
    });
    afterEach(() => vi.useRealTimers());

    it("gives an Ent's question back to the plain dialog when its grace ends, with no change in the store", () => {
      const { store } = renderScreen(<DialogHost />, { state: { dialog: { encounter: { kind: 'ent', seconds: 60, words: ['hoom'], at: NOW } } } });
      act(() => openDialog(store, 'string', 'Say the Ent-words back.'));
      expect(screen.getByText("The Ent's Question")).toBeTruthy();
      act(() => void vi.advanceTimersByTime(75_000));
      expect(screen.getByText("The Ent's Question")).toBeTruthy();
      act(() => void vi.advanceTimersByTime(1_000));
      expect(screen.queryByText("The Ent's Question")).toBeNull();
      expect(screen.getByText('Say the Ent-words back.')).toBeTruthy();
    });

    it('follows the table and the open card as they come and go', () => {
      const { store } = renderScreen(<DialogHost />);
      act(() => openDialog(store, 'string', 'How much? (10 to 25 gold)'));
      expect(screen.getByText('How much? (10 to 25 gold)')).toBeTruthy();
      // A table up takes its wager question away from this host (the table draws its own field).
      act(() => void store.dispatch({ type: 'STORY_BJ', bj: { phase: 'wager', you: [], him: [] } }));
      expect(screen.queryByRole('dialog')).toBeNull();
      act(() => void store.dispatch({ type: 'STORY_BJ' }));
      act(() => void store.dispatch({ type: 'STORY_CARD_OPEN', id: 4 }));
      expect(screen.getByRole('button', { name: 'Walk on' })).toBeTruthy();
      act(() => void store.dispatch({ type: 'STORY_CARD_OPEN' }));
      expect(screen.getByText('How much? (10 to 25 gold)')).toBeTruthy();
    });
  });

  describe('the java host', () => {
    const NOW = Date.UTC(2026, 11, 13, 6, 30);
    beforeEach(() => {
      vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
      vi.setSystemTime(NOW);
    });
    afterEach(() => vi.useRealTimers());

    const ago = (seconds: number) => NOW - seconds * 1000;
    // Whether the string question is left to the modal host (where riddle, contest and typed
    // encounter claim it) or asked in the applet window.
    it.each([
      ['nothing running', 'window', {}],
      ['a riddle that has just begun', 'modal', { riddle: { seconds: 60, at: ago(1) } }],
      ['a riddle past its time (the realm still takes the answer)', 'modal', { riddle: { seconds: 60, at: ago(300) } }],
      ['a smoke-ring contest', 'modal', { smoke: { mode: 'rings', round: 1, rounds: 3, target: 60, millis: 1500, at: ago(2) } }],
      ["an Ent's question within its time", 'modal', { encounter: { kind: 'ent', seconds: 60, words: ['hoom'], at: ago(30) } }],
      ["a Dwarf's lock in its grace time", 'modal', { encounter: { kind: 'lock', seconds: 90, dials: [['a'], ['b'], ['c']], clues: [], at: ago(104) } }],
      ["an Ent's question past its grace time", 'window', { encounter: { kind: 'ent', seconds: 60, words: ['hoom'], at: ago(76) } }],
      ['a palantír (a button encounter)', 'window', { encounter: { kind: 'palantir', sight: 2, text: 'A tower', at: ago(1) } }],
      ['the marsh (a button encounter)', 'window', { encounter: { kind: 'marsh', at: ago(1) } }],
      ['a map fragment (a button encounter)', 'window', { encounter: { kind: 'fragment', dx: 1, dy: 0, x: 0, y: 0, hint: '', at: ago(1) } }],
    ] as const)('with %s, asks in the %s', (_what, where, dialog) => {
      const { store } = renderScreen(<JavaDialogHost />, { state: { dialog } });
      act(() => openDialog(store, 'string', 'Speak?'));
      // The modal host hands the question to the realm's view of the moment, which may not
      // repeat the question's words (an Ent asks with its own).
      expect(screen.getByRole('dialog')).toBeTruthy();
      expect(document.querySelector('.tj-window') !== null).toBe(where === 'window');
    });

    it('asks in the window once a typed encounter runs out while its question is open', () => {
      const { store } = renderScreen(<JavaDialogHost />, { state: { dialog: { encounter: { kind: 'ent', seconds: 60, words: ['hoom'], at: NOW } } } });
      act(() => openDialog(store, 'string', 'Say the Ent-words back.'));
      expect(document.querySelector('.tj-window')).toBeNull();
      act(() => void vi.advanceTimersByTime(75_000));
      expect(document.querySelector('.tj-window')).toBeNull();
      act(() => void vi.advanceTimersByTime(1_000));
      expect(document.querySelector('.tj-window')).not.toBeNull();
    });
  });

  it('a password with a set-up address shows the code place and its note, also in java', async () => {
    const { store } = renderScreen(<JavaDialogHost />, { state: { dialog: { mfaSetupUri: 'otpauth://totp/x' } } });
    act(() => openDialog(store, 'password', 'Code?'));
    await screen.findByRole('img', { name: 'Set-up code' });
    expect(screen.getByText(/Scan with your authenticator app/)).toBeTruthy();
  });
});
