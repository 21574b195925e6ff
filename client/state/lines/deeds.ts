// Deeds, orders and banners: the name=value lists, one deed card, the listing's note and end.
import { ActionType as T } from '../actions.ts';
import { ColonFields, isColour, setOwn, trimLineEnd } from './text.ts';
import { recognised, rowOf, type LineRow } from './types.ts';

/**
 * A comma-separated list of name=value entries as a record. Entries split at their first "=";
 * empty entries, and those without a name or without "=", are skipped. Names are the realm's
 * (player names, order names), so each one becomes an own key even when it reads "__proto__".
 */
export function parseNameValues(list: string, accept?: (value: string) => boolean): Record<string, string> {
  const record: Record<string, string> = {};
  const text = list.trim();
  const n = text.length;
  // Entry by entry at the commas, without the array of entries a split would make. The next "="
  // is looked for again only once the entries have passed it, so a long list of entries without
  // one is still read in one pass.
  let at = -1;
  for (let from = 0; from <= n; ) {
    let to = text.indexOf(',', from);
    if (to < 0) to = n;
    if (at < from) {
      at = text.indexOf('=', from);
      if (at < 0) at = n + 1;
    }
    if (at > from && at < to) {
      const value = text.slice(at + 1, to);
      if (accept === undefined || accept(value)) setOwn(record, text.slice(from, at), value);
    }
    from = to + 1;
  }
  return record;
}

const isBannerColour = (value: string) => value.length === 7 && isColour(value);

// Each list is the rest of the line after its word (trimmed at both ends by `parseNameValues`).
export const listsRow = rowOf([
  ['ORDERS:', (line) => recognised([{ type: T.ORDER_TAGS, orders: parseNameValues(line.slice('TALVANE_ORDERS:'.length)) }])],
  ['BANNERS:', (line) => recognised([{ type: T.ORDER_BANNERS, banners: parseNameValues(line.slice('TALVANE_BANNERS:'.length), isBannerColour) }])],
  ['TITLES:', (line) => recognised([{ type: T.DEED_TITLES, titles: parseNameValues(line.slice('TALVANE_TITLES:'.length)) }])],
]);

// The forms with numbers are read field by field at their colons (no digits field holds one;
// the last field is the rest of the line, colons and all), as the pattern in their comments would.
const DEED_PREFIX = 'TALVANE_DEED:';
const NOTE_PREFIX = 'TALVANE_DEEDS_NOTE:';
const END_PREFIX = 'TALVANE_DEEDS_END:';

/** TALVANE_DEED:(\d+):(\d+):(\d+):(\d+):(\d+):(.*) */
const readDeed: LineRow = (line) => {
  const fields = new ColonFields(trimLineEnd(line), DEED_PREFIX.length);
  const num = fields.digits();
  const tier = fields.digits();
  const maxTier = fields.digits();
  const progress = fields.digits();
  const next = fields.digits();
  if (!fields.ok) return null;
  return recognised([{ type: T.DEED_CARD, card: { num, tier, maxTier, progress, next, name: fields.rest() } }]);
};

/** TALVANE_DEEDS_END:(\d+):(\d+):(\d+):(.*) */
const readEnd: LineRow = (line) => {
  const fields = new ColonFields(trimLineEnd(line), END_PREFIX.length);
  const xp = fields.digits();
  const gold = fields.digits();
  const gear = fields.digits();
  if (!fields.ok) return null;
  return recognised([{ type: T.DEED_END, bonus: { xp, gold, gear }, wearing: fields.rest() }]);
};

export const deedRow = rowOf([
  ['DEED:', readDeed],
  ['DEEDS_NOTE:', (line) => recognised([{ type: T.DEED_NOTE, note: line.slice(NOTE_PREFIX.length).trim() }])],
  ['DEEDS_END:', readEnd],
]);
