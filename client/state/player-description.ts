// The description the realm sends with each player: a class letter, title letters up to the
// first space, and maybe a hyphen and the chat channel at the very end.

export const CLASS_NAMES: Readonly<Record<string, string>> = Object.freeze({
  M: 'Magic-User',
  F: 'Fighter',
  E: 'Elf',
  G: 'Gnome',
  D: 'Dwarf',
  H: 'Halfling',
  X: 'Experimento',
  N: 'Ent',
  I: 'Maiar',
});

/** Wizardry titles: the first present, in this order. */
const WIZARDRY: ReadonlyArray<readonly [string, string]> = [
  ['D', 'Blue Wizard'],
  ['W', 'Wizard'],
  ['A', 'Apprentice'],
];

/** Honours: every one present, in this order. */
const HONOURS: ReadonlyArray<readonly [string, string]> = [
  ['HB', 'Herald of the West'],
  ['I', 'Istar'],
  ['T', 'Warden'],
  ['L', 'Loremaster'],
  ['M', 'Mariner'],
  ['P', 'Captain of Cair Andros'],
  ['R', 'Lord of Tolfalas'],
  ['U', 'Warden of the Sea of Rhun'],
  ['G', 'Warden of the Western Isles'],
  ['O', 'Heir of Andúnië'],
];

/** Rank titles: the first present, in this order. */
const RANKS: ReadonlyArray<readonly [string, string]> = [
  ['K', 'King'],
  ['Q', 'Queen'],
  ['V', 'Valar'],
  ['X', 'Ex-Valar'],
  ['C', 'Council'],
  ['S', 'Steward'],
  ['N', 'Knight'],
  ['E', 'Elf-friend'],
];

export interface PlayerDescription {
  classLetter: string;
  /** The class name, or empty for a letter we do not know. */
  className: string;
  wizardry: string;
  honours: string[];
  rank: string;
  /** The chat channel the player is on, when the description names one. */
  channel: number | null;
  /** Wizardry, honours, rank and class, the empty ones left out, joined by " · ". */
  summary: string;
}

const CHANNEL_AT_END = /-(\d+)\s*$/;

function hasAny(letters: string, candidates: string): boolean {
  for (const c of candidates) if (letters.includes(c)) return true;
  return false;
}

export function describePlayer(info: string): PlayerDescription {
  const text = typeof info === 'string' ? info : '';
  const classLetter = text.charAt(0);
  const space = text.indexOf(' ');
  const letters = text.slice(1, space < 0 ? text.length : space);
  const className = Object.prototype.hasOwnProperty.call(CLASS_NAMES, classLetter) ? CLASS_NAMES[classLetter] : '';
  const wizardry = WIZARDRY.find(([l]) => hasAny(letters, l))?.[1] ?? '';
  const honours = HONOURS.filter(([l]) => hasAny(letters, l)).map(([, title]) => title);
  const rank = RANKS.find(([l]) => hasAny(letters, l))?.[1] ?? '';
  const mark = CHANNEL_AT_END.exec(text);
  const channel = mark ? Number(mark[1]) : null;
  const summary = [wizardry, ...honours, rank, className].filter((part) => part !== '').join(' · ');
  return { classLetter, className, wizardry, honours, rank, channel: Number.isSafeInteger(channel) ? channel : null, summary };
}
