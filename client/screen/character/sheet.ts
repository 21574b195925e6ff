// The examine sheet as the realm writes it: a title line, then "Field: value" lines, a Buffs
// section ended by a blank line, and a few lines of free text.

export const KNOWN_FIELDS: ReadonlySet<string> = new Set([
  'Location', 'Account', 'Network', 'Channel', 'Plays On', 'Away', 'House', 'Level', 'Experience', 'Next Level At',
  'Energy', 'Strength', 'Quickness', 'Brains', 'Magic Level', 'Mana', 'Gender', 'Poison', 'Sin', 'Lives', 'Gold',
  'Gems', 'Holy Water', 'Amulets', 'Charms', 'Tokens', 'Staves / Crowns', 'Virgin', 'Blessing', 'Palantir', 'Ring',
  'Staff of the Fallen Sage', 'Staff of Curunir', 'Cloaked', 'Blind', 'Age', 'Degenerated', 'Played For',
  'Loaded On', 'Created On',
]);

export interface CharacterSheet {
  title: string;
  /** Fields by name; a Map, so a field called "__proto__" is only a field. */
  fields: Map<string, string>;
  /** Fields the client does not know, in the order sent. */
  unknown: [string, string][];
  buffs: string[];
  extra: string[];
}

const GENDER_POISON = /^Gender:\s*(Male|Female)Poison:\s*(.*)$/;

export function parseSheet(lines: readonly string[]): CharacterSheet {
  const [title = '', ...rest] = lines.map((l) => String(l ?? ''));
  const sheet: CharacterSheet = { title: title.trim(), fields: new Map(), unknown: [], buffs: [], extra: [] };
  const set = (name: string, value: string) => {
    if (!sheet.fields.has(name) && !KNOWN_FIELDS.has(name)) sheet.unknown.push([name, value]);
    else if (!KNOWN_FIELDS.has(name)) sheet.unknown = sheet.unknown.map((f) => (f[0] === name ? [name, value] : f));
    sheet.fields.set(name, value);
  };
  let inBuffs = false;
  for (const raw of rest) {
    const line = raw.replace(/\s+$/, '');
    if (line === '') {
      inBuffs = false;
      continue;
    }
    if (line.trim() === 'Buffs:') {
      inBuffs = true;
      continue;
    }
    if (inBuffs) {
      if (line.trim().toLowerCase() !== 'none') sheet.buffs.push(line.trim());
      continue;
    }
    const gp = GENDER_POISON.exec(line.trim());
    if (gp) {
      set('Gender', gp[1]);
      set('Poison', gp[2].trim());
      continue;
    }
    const colon = line.indexOf(':');
    if (colon > 0) set(line.slice(0, colon).trim(), line.slice(colon + 1).trim());
    else sheet.extra.push(line);
  }
  return sheet;
}

/** A number in a value such as "1,234 gold": every other character dropped. */
export function sheetNumber(value: string | undefined): number {
  if (value === undefined) return 0;
  const n = Number(value.replace(/[^0-9.-]/g, ''));
  return Number.isFinite(n) ? n : 0;
}

export const isYes = (value: string | undefined) => value !== undefined && /^\s*(yes|true|1)\s*$/i.test(value);

/** "1500 (1200 + 300)": total, base and the bonus from shield, sword or quicksilver. */
export function statParts(value: string | undefined): { total: number; base: number; bonus: number } {
  const m = value === undefined ? null : /^\s*([^()+]*?)\s*\(\s*([^()+]*?)\s*\+\s*([^()+]*?)\s*\)\s*$/.exec(value);
  if (m) return { total: sheetNumber(m[1]), base: sheetNumber(m[2]), bonus: sheetNumber(m[3]) };
  const n = sheetNumber(value);
  return { total: n, base: n, bonus: 0 };
}

/** Who the sheet is about: the title's name, matched against the players in the realm. */
export function examinedName(title: string, players: readonly string[]): string {
  const the = title.indexOf(' the ');
  const head = (the >= 0 ? title.slice(0, the) : title).trim().replace(/\s+[IVXLCDM]+$/, '').trim();
  if (head === '') return '';
  let best = '';
  for (const name of players) {
    if ((head === name || head.endsWith(` ${name}`)) && name.length > best.length) best = name;
  }
  if (best !== '') return best;
  const words = head.split(/\s+/);
  return words[words.length - 1];
}

export function isStaffSheet(sheet: CharacterSheet): boolean {
  if (/^(Developer|Wizard) /.test(sheet.title)) return true;
  const account = sheet.fields.get('Account')?.trim().toUpperCase();
  return account === 'DEVELOPER' || account === 'STAFF' || account === '<UNAVAILABLE>';
}

/** How far the character is towards the next level, 0..1. */
export function experienceProgress(sheet: CharacterSheet): number {
  const level = sheetNumber(sheet.fields.get('Level'));
  const exp = sheetNumber(sheet.fields.get('Experience'));
  const next = sheetNumber(sheet.fields.get('Next Level At'));
  const floor = 1800 * level * level;
  const f = next > floor && exp >= floor ? (exp - floor) / (next - floor) : next > 0 ? exp / next : 0;
  return f < 0 ? 0 : f > 1 ? 1 : f;
}
