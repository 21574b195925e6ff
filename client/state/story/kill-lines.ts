// The lines a fight leaves behind once it is won: the victory card says the same thing better.

const KILL_LINES = [/^You killed it\./, /^You have earned [\d,]+ experience/];

export function isKillLine(line: string): boolean {
  const text = line.trim();
  // Both begin "You": most lines are told apart by their first letter.
  return text.charCodeAt(0) === 89 /* Y */ && KILL_LINES.some((re) => re.test(text));
}

/** Table chatter: what the card table says that never becomes its talk. */
const TABLE_CHATTER = [
  /^(Your hand|The gambler's hand): /,
  /^You draw: /,
  /^You put [\d,]+ gold on the crate\.$/,
  /^He counts [\d,]+ gold back to you\.$/,
  /^He sweeps your [\d,]+ gold into his hat\.$/,
  /^\(No gold changes hands\.\)$/,
];

// The letters the chatter begins with: "Y", "T", "H" and "(".
const CHATTER_FIRST = new Set([89, 84, 72, 40]);

export function isTableChatter(line: string): boolean {
  const text = line.trim();
  return text === '' || (CHATTER_FIRST.has(text.charCodeAt(0)) && TABLE_CHATTER.some((re) => re.test(text)));
}
