// The ravens' words and times: pure, so the window, the terminal view and the tests agree.

export const RAVEN_TEXT_LIMIT = 450;
export const TERMINAL_RECIPIENT_LIMIT = 60;

const WEEKDAYS = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];
const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const SIX_DAYS_MS = 518_400_000;
const DAY_MS = 86_400_000;

const two = (n: number) => String(n).padStart(2, '0');

// A NUL would end the field on the wire and the realm would read the rest as packets of its own.
const withoutNul = (text: string) => text.replace(/\0/g, '');

/**
 * The first `limit` UTF-16 units, one fewer when the cut would fall between the halves of a
 * surrogate pair: half an emoji is not text and shows as a broken glyph.
 */
export function cutUnits(text: string, limit: number): string {
  if (text.length <= limit) return text;
  let end = Math.max(0, limit);
  const last = text.charCodeAt(end - 1);
  if (end > 0 && last >= 0xd800 && last <= 0xdbff) end--;
  return text.slice(0, end);
}

export function firstWord(text: string): string {
  return withoutNul(String(text ?? '')).trim().split(/\s+/)[0] ?? '';
}

export function cleanRavenText(text: string): string {
  return cutUnits(withoutNul(String(text ?? '')).trim().replace(/\s+/g, ' '), RAVEN_TEXT_LIMIT);
}

/** A character's name: one word. A name with a space is the world writing, not a player. */
export function isAnswerableName(name: string): boolean {
  const trimmed = String(name ?? '').trim();
  return trimmed !== '' && !/\s/.test(trimmed);
}

const toMs = (seconds: number | string) => Number(seconds) * 1000;

export function formatListTime(seconds: number | string, now: number = Date.now()): string {
  const t = toMs(seconds);
  const d = new Date(t);
  const n = new Date(now);
  if (!Number.isFinite(t)) return '';
  const hm = `${two(d.getHours())}:${two(d.getMinutes())}`;
  if (d.getFullYear() === n.getFullYear() && d.getMonth() === n.getMonth() && d.getDate() === n.getDate()) return hm;
  if (t <= now && now - t < SIX_DAYS_MS) return `${WEEKDAYS[d.getDay()]} ${hm}`;
  if (d.getFullYear() === n.getFullYear()) return `${MONTHS[d.getMonth()]} ${two(d.getDate())}`;
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
}

/**
 * The card times' formats, made once: `toLocaleTimeString` and its kin build a new formatter on
 * every call, and a full inbox formats hundreds of times as it opens. Same options, same text.
 */
const formats = {
  time: undefined as Intl.DateTimeFormat | undefined,
  weekday: undefined as Intl.DateTimeFormat | undefined,
  date: undefined as Intl.DateTimeFormat | undefined,
};
const timeFormat = () => (formats.time ??= new Intl.DateTimeFormat([], { hour: '2-digit', minute: '2-digit' }));
const weekdayFormat = () => (formats.weekday ??= new Intl.DateTimeFormat([], { weekday: 'short', hour: '2-digit', minute: '2-digit' }));
const dateFormat = () => (formats.date ??= new Intl.DateTimeFormat(undefined, { year: 'numeric', month: 'numeric', day: 'numeric' }));

export function formatCardTime(seconds: number | string, now: number = Date.now()): string {
  const t = toMs(seconds);
  if (!Number.isFinite(t)) return '';
  const d = new Date(t);
  const days = Math.floor((now - t) / DAY_MS);
  if (days < 1) return timeFormat().format(d);
  if (days < 7) return weekdayFormat().format(d);
  return dateFormat().format(d);
}

const count = (n: number, unit: string) => `${n} ${unit}${n === 1 ? '' : 's'} ago`;

export function formatReadAgo(readAt: number | string, now: number = Date.now()): string {
  const at = Number(readAt);
  const n = Math.max(0, Math.floor(now / 1000) - at);
  if (n < 60) return 'Read just now';
  if (n < 3600) return `Read ${count(Math.floor(n / 60), 'minute')}`;
  if (n < 86400) return `Read ${count(Math.floor(n / 3600), 'hour')}`;
  if (n < 2592000) return `Read ${count(Math.floor(n / 86400), 'day')}`;
  return `Read on ${dateFormat().format(new Date(at * 1000))}`;
}

/** The sent list's read label: empty without a read time, else lower-case words. */
export function readLabel(readAt: number | string | undefined, now: number = Date.now()): string {
  if (readAt === undefined || readAt === '') return '';
  const at = Number(readAt);
  if (!(at > 0)) return 'not read yet';
  const text = formatReadAgo(at, now);
  return text.charAt(0).toLowerCase() + text.slice(1);
}

export function shortLine(text: string, width: number): string {
  const line = (String(text ?? '').split(/\r?\n/)[0] ?? '').trim();
  if (line.length <= width) return line;
  return `${cutUnits(line, Math.max(1, width - 3)).trimEnd()}...`;
}

export type RavenCommand =
  | { kind: 'none' }
  | { kind: 'open'; n: number }
  | { kind: 'close' }
  | { kind: 'help' }
  | { kind: 'back' }
  | { kind: 'putAwayRead' }
  | { kind: 'tab'; tab: 'in' | 'sent' }
  | { kind: 'reply'; n?: number }
  | { kind: 'putAway'; n?: number }
  | { kind: 'new'; name?: string }
  | { kind: 'unknown'; text: string };

export function parseRavenCommand(input: string): RavenCommand {
  const trimmed = String(input ?? '').trim();
  const line = trimmed.toLowerCase();
  if (line === '') return { kind: 'none' };
  if (/^\d+$/.test(line)) return { kind: 'open', n: Number(line) };
  if (['q', 'x', 'quit', 'exit', 'close'].includes(line)) return { kind: 'close' };
  if (['?', 'h', 'help'].includes(line)) return { kind: 'help' };
  if (['b', 'back', 'l', 'list'].includes(line)) return { kind: 'back' };
  if (['pr', 'clear', 'put away read'].includes(line)) return { kind: 'putAwayRead' };
  if (line === 's' || line === 'sent') return { kind: 'tab', tab: 'sent' };
  if (['i', 'in', 'inbox'].includes(line)) return { kind: 'tab', tab: 'in' };
  let m = /^(?:r|reply)(?:\s*(\d+))?$/.exec(line);
  if (m) return m[1] ? { kind: 'reply', n: Number(m[1]) } : { kind: 'reply' };
  m = /^(?:p|d|put|put away|remove|delete)(?:\s*(\d+))?$/.exec(line);
  if (m) return m[1] ? { kind: 'putAway', n: Number(m[1]) } : { kind: 'putAway' };
  // Only the command word is lower-cased: the name keeps its capitals.
  const space = trimmed.search(/\s/);
  const head = space < 0 ? trimmed : trimmed.slice(0, space);
  const rest = space < 0 ? '' : trimmed.slice(space);
  m = /^(?:n|new|w|write)(?:\s+(\S+))?$/.exec(head.toLowerCase() + rest);
  if (m) return m[1] ? { kind: 'new', name: m[1] } : { kind: 'new' };
  return { kind: 'unknown', text: trimmed };
}

export interface ListRaven {
  readonly time: number | string;
  readonly text: string;
  readonly isNew?: boolean;
  readonly from?: string;
  readonly to?: string;
  readonly readAt?: number | string;
}

/** One line of the terminal list: columns that line up in a monospaced face. */
export function ravenListLine(raven: ListRaven, n: number, width: number, sent: boolean, now: number = Date.now()): string {
  const number = `${String(n).padStart(2)}.`;
  const time = formatListTime(raven.time, now).padEnd(10);
  if (!sent) {
    const from = shortLine(raven.from ?? '', 16).padEnd(16);
    return `${number}${raven.isNew ? '*' : ' '} ${time} ${from} ${shortLine(raven.text, Math.max(10, width - 33))}`;
  }
  const label = readLabel(raven.readAt, now);
  const suffix = label ? `  (${label})` : '';
  const to = shortLine(`to ${raven.to ?? ''}`, 16).padEnd(16);
  return `${number}  ${time} ${to} ${shortLine(raven.text, Math.max(10, width - 33 - suffix.length))}${suffix}`;
}

/**
 * The character a player information sheet is about. Its heading carries the name after title
 * replacement ("Herald of the West Aragorn"): the longest name from the players list that ends
 * the heading, else its last word, so a raven never flies to the first word of a title.
 */
export function nameInTitle(heading: string, listed: readonly string[]): string {
  const text = String(heading ?? '').trim();
  let best = '';
  for (const name of listed) {
    if (!name || name.length <= best.length) continue;
    if (text === name || text.endsWith(` ${name}`)) best = name;
  }
  if (best) return best;
  const words = text.split(/\s+/);
  return words[words.length - 1] ?? '';
}
