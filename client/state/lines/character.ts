// Lines about the character and the players around it: isle goods, another player's kind of
// client, and the realm the character is in.
import { ActionType as T } from '../actions.ts';
import { digits, trimLineEnd } from './text.ts';
import { recognised, rowOf, type LineRow } from './types.ts';

const ISLE = /^TALVANE_ISLE:(\d+),(\d+),(\d+),(\d+),(\d+)$/;
const ISLE_FIELDS = ['mithril', 'lembas', 'athelas', 'phial', 'coats'] as const;

const readIsle: LineRow = (line) => {
  const m = ISLE.exec(trimLineEnd(line));
  if (!m) return null;
  const data: Record<string, number> = {};
  for (let i = 0; i < ISLE_FIELDS.length; i++) {
    const value = digits(m[i + 1]);
    if (value === null) return null;
    data[ISLE_FIELDS[i]] = value;
  }
  return recognised([{ type: T.UPDATE_CHARACTER, data }]);
};

export const isleRow = rowOf([['ISLE:', readIsle]]);

const CLIENT_PREFIX = 'TALVANE_CLIENT:';

/** TALVANE_CLIENT:(.*):([a-z]+): the name runs to the last colon, so a name holding a colon still names its player. */
const readClient: LineRow = (line) => {
  const text = trimLineEnd(line);
  const colon = text.lastIndexOf(':');
  if (colon < CLIENT_PREFIX.length || colon === text.length - 1) return null;
  for (let i = colon + 1; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c < 97 || c > 122) return null;
  }
  return recognised([{ type: T.SET_PLAYER_CLIENT, name: text.slice(CLIENT_PREFIX.length, colon), client: text.slice(colon + 1) }]);
};

export const clientRow = rowOf([['CLIENT:', readClient]]);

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

const REALM_PREFIX = 'TALVANE_REALM:';

/** TALVANE_REALM:([0-7]):(.*): the realm's number, and its name (the usual one when empty). */
const readRealm: LineRow = (line) => {
  const text = trimLineEnd(line);
  const realm = text.charCodeAt(REALM_PREFIX.length) - 48;
  if (!(realm >= 0 && realm <= 7) || text.charCodeAt(REALM_PREFIX.length + 1) !== 58 /* : */) return null;
  const name = text.slice(REALM_PREFIX.length + 2);
  return recognised([{ type: T.UPDATE_CHARACTER, data: { realm, realmName: name === '' ? REALM_NAMES[realm] : name } }]);
};

export const realmRow = rowOf([['REALM:', readRealm]]);
