// Lines about the character and the players around it: isle goods, another player's kind of
// client, and the realm the character is in.
import { digits, trimLineEnd } from './text.ts';
import { recognised, type LineRow } from './types.ts';

const ISLE = /^TALVANE_ISLE:(\d+),(\d+),(\d+),(\d+),(\d+)$/;
const ISLE_FIELDS = ['mithril', 'lembas', 'athelas', 'phial', 'coats'] as const;

export const isleRow: LineRow = (line) => {
  if (!line.startsWith('TALVANE_ISLE:')) return null;
  const m = ISLE.exec(trimLineEnd(line));
  if (!m) return null;
  const data: Record<string, number> = {};
  for (let i = 0; i < ISLE_FIELDS.length; i++) {
    const value = digits(m[i + 1]);
    if (value === null) return null;
    data[ISLE_FIELDS[i]] = value;
  }
  return recognised([{ type: 'UPDATE_CHARACTER', data }]);
};

// The name runs to the last colon, so a name holding a colon still names its player.
const CLIENT = /^TALVANE_CLIENT:(.*):([a-z]+)$/s;

export const clientRow: LineRow = (line) => {
  if (!line.startsWith('TALVANE_CLIENT:')) return null;
  const m = CLIENT.exec(trimLineEnd(line));
  return m ? recognised([{ type: 'SET_PLAYER_CLIENT', name: m[1], client: m[2] }]) : null;
};

export const REALM_NAMES: readonly string[] = Object.freeze([
  'Middle-earth',
  'Tol Eressea',
  'Valinor',
  'Cair Andros',
  'Tolfalas',
  'The Sea of Rhûn',
  'The Isles of the West',
  'Drowned Númenor',
]);

const REALM = /^TALVANE_REALM:([0-7]):(.*)$/s;

export const realmRow: LineRow = (line) => {
  if (!line.startsWith('TALVANE_REALM:')) return null;
  const m = REALM.exec(trimLineEnd(line));
  if (!m) return null;
  const realm = Number(m[1]);
  return recognised([{ type: 'UPDATE_CHARACTER', data: { realm, realmName: m[2] === '' ? REALM_NAMES[realm] : m[2] } }]);
};
