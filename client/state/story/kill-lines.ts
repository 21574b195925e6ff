// The lines a fight leaves behind once it is won: the victory card says the same thing better.

/**
 * "You killed it." or "You have earned", digits and commas, " experience", each with anything
 * after it and white space before it. Read by hand: a fight's every blow begins "You" too, and
 * is asked whether it is one each time a victory takes them back.
 */
export function isKillLine(line: string): boolean {
  const first = line.charCodeAt(0);
  // Both begin "You": most lines are told apart by their first letter.
  if (first === 89 /* Y */) return killLineAt(line);
  if (first > 32 && first < 127) return false;
  const text = line.trim();
  return text.charCodeAt(0) === 89 && killLineAt(text);
}

const KILLED = 'You killed it.';
const EARNED = 'You have earned ';
const EXPERIENCE = ' experience';

function killLineAt(text: string): boolean {
  if (text.startsWith(KILLED)) return true;
  if (!text.startsWith(EARNED)) return false;
  let at = EARNED.length;
  while (at < text.length) {
    const c = text.charCodeAt(at);
    if ((c >= 48 && c <= 57) || c === 44 /* , */) at++;
    else break;
  }
  return at > EARNED.length && text.startsWith(EXPERIENCE, at);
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
