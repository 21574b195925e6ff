import { afterEach, describe, expect, it } from 'vitest';
import { act, cleanup, fireEvent, within } from '@testing-library/react';
import { addPlayer } from '../../state/index.ts';
import { openDialog, renderScreen } from '../testing.tsx';
import { DialogHost } from '../dialogs/DialogHost.tsx';

afterEach(cleanup);

const SHEET = [
  'Gimrek the Bold IV',
  'Level: 12',
  'Location: Bree',
  'Channel: 1',
  'Plays On: Web Client',
  'Gender:MalePoison:0.25',
  'Strength: 150 (120 + 30)',
  'Gold: 1234',
  'Account: gimrek',
  'House: Durin',
  'Favourite Pie: apple',
  'Buffs:',
  'none',
];

function openSheet(lines: string[], legacy = false) {
  const r = renderScreen(<DialogHost legacy={legacy} />);
  act(() => {
    r.store.dispatch(addPlayer('Gimrek', 'F-1'));
    openDialog(r.store, 'examine', lines);
  });
  return r;
}

describe('the character sheet', () => {
  it('shows sections, the bonus note, the poison chip and the unknown field', () => {
    const { baseElement } = openSheet(SHEET);
    const sheet = within(baseElement.querySelector('.character-sheet') as HTMLElement);
    expect(sheet.getByText('Gimrek the Bold IV')).toBeTruthy();
    expect(sheet.getByText(`120 + 30 sword`)).toBeTruthy();
    expect(sheet.getByText('☠ Poison 0.25', { exact: false })).toBeTruthy();
    expect(sheet.getByText('Favourite Pie')).toBeTruthy();
    expect(sheet.getByText('None')).toBeTruthy();
    expect(sheet.getByText('🛡️ House Durin')).toBeTruthy();
  });

  it('offers ravens, a duel and the page to the player behind epithet and numeral', () => {
    const { baseElement, store, recorded } = openSheet(SHEET);
    const duels: string[] = [];
    const listen = (e: Event) => duels.push((e as CustomEvent).detail);
    window.addEventListener('talvane-duel', listen);
    try {
      fireEvent.click(within(baseElement).getByText('Character page ↗'));
      expect(recorded.opened).toEqual(['https://site.example/hero/Gimrek']);
      fireEvent.click(within(baseElement).getByText('Challenge to a duel'));
      expect(duels).toEqual(['Gimrek']);
      expect(store.getState().dialog.type).toBeUndefined();
    } finally {
      window.removeEventListener('talvane-duel', listen);
    }
  });

  it('has no character page for staff, and the legacy style keeps its table', () => {
    const staff = openSheet(['Wizard Ann the Wise', 'Level: 99']);
    expect(within(staff.baseElement).queryByText('Character page ↗')).toBeNull();
    expect(within(staff.baseElement).getByText('Send a raven')).toBeTruthy();
    staff.unmount();
    const legacy = openSheet(SHEET, true);
    expect(legacy.baseElement.querySelector('.examine-table')).not.toBeNull();
    expect(legacy.baseElement.querySelector('.character-sheet')).toBeNull();
    legacy.unmount();
  });
});
