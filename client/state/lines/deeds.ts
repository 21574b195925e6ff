// Deeds, orders and banners: the name=value lists, one deed card, the listing's note and end.
import { digits, isColour, setOwn, trimLineEnd } from './text.ts';
import { recognised, type LineRow } from './types.ts';

/**
 * A comma-separated list of name=value entries as a record. Entries split at their first "=";
 * empty entries, and those without a name or without "=", are skipped. Names are the realm's
 * (player names, order names), so each one becomes an own key even when it reads "__proto__".
 */
export function parseNameValues(list: string, accept: (value: string) => boolean = () => true): Record<string, string> {
  const record: Record<string, string> = {};
  for (const entry of list.trim().split(',')) {
    if (entry === '') continue;
    const at = entry.indexOf('=');
    if (at <= 0) continue;
    const value = entry.slice(at + 1);
    if (accept(value)) setOwn(record, entry.slice(0, at), value);
  }
  return record;
}

const isBannerColour = (value: string) => value.length === 7 && isColour(value);

const LISTS: readonly { prefix: string; type: string; field: string; accept?: (value: string) => boolean }[] = [
  { prefix: 'TALVANE_ORDERS:', type: 'ORDER_TAGS', field: 'orders' },
  { prefix: 'TALVANE_BANNERS:', type: 'ORDER_BANNERS', field: 'banners', accept: isBannerColour },
  { prefix: 'TALVANE_TITLES:', type: 'DEED_TITLES', field: 'titles' },
];

export const listsRow: LineRow = (line) => {
  for (const { prefix, type, field, accept } of LISTS) {
    if (line.startsWith(prefix)) {
      return recognised([{ type, [field]: parseNameValues(line.slice(prefix.length), accept) }]);
    }
  }
  return null;
};

const DEED = /^TALVANE_DEED:(\d+):(\d+):(\d+):(\d+):(\d+):(.*)$/s;
const DEEDS_END = /^TALVANE_DEEDS_END:(\d+):(\d+):(\d+):(.*)$/s;

function allDigits(fields: readonly string[]): number[] | null {
  const numbers: number[] = [];
  for (const field of fields) {
    const value = digits(field);
    if (value === null) return null;
    numbers.push(value);
  }
  return numbers;
}

export const deedRow: LineRow = (line) => {
  if (!line.startsWith('TALVANE_DEED')) return null;
  const text = trimLineEnd(line);
  const deed = DEED.exec(text);
  if (deed) {
    const n = allDigits(deed.slice(1, 6));
    if (!n) return null;
    const [num, tier, maxTier, progress, next] = n;
    return recognised([{ type: 'DEED_CARD', card: { num, tier, maxTier, progress, next, name: deed[6] } }]);
  }
  if (text.startsWith('TALVANE_DEEDS_NOTE:')) {
    return recognised([{ type: 'DEED_NOTE', note: text.slice('TALVANE_DEEDS_NOTE:'.length).trim() }]);
  }
  const end = DEEDS_END.exec(text);
  if (end) {
    const n = allDigits(end.slice(1, 4));
    if (!n) return null;
    const [xp, gold, gear] = n;
    return recognised([{ type: 'DEED_END', bonus: { xp, gold, gear }, wearing: end[4] }]);
  }
  return null;
};
