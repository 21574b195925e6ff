// Turns a chat line as the realm sends it into the record the chat panel draws.

export type AnnouncementKind =
  | 'staff'
  | 'valar'
  | 'deed'
  | 'grail'
  | 'project'
  | 'proclaim'
  | 'king'
  | 'steward'
  | 'council';

/** Prefixes in the order they are tried: the first that starts the line wins. */
export const ANNOUNCEMENT_PREFIXES: ReadonlyArray<readonly [string, AnnouncementKind]> = [
  ['[Staff] ', 'staff'],
  ['[Valar] ', 'valar'],
  ['[Deed] ', 'deed'],
  ['[Grail] ', 'grail'],
  ['[Project] ', 'project'],
  ['[Proclaim] ', 'proclaim'],
  ['[King] ', 'king'],
  ['[Steward] ', 'steward'],
  ['[Council] ', 'council'],
];

export const ANNOUNCEMENT_TITLES: Readonly<Record<AnnouncementKind, string>> = Object.freeze({
  staff: 'Staff announcement',
  valar: 'Valar proclamation',
  deed: 'Deed earned',
  grail: 'Grail triumph',
  project: 'Staff projection',
  proclaim: 'Staff Proclamation',
  king: 'The Crown',
  steward: 'The Steward',
  council: 'Council of the Wise',
});

// Staff speak in their own name; the crown, the steward, the council and the realm's deed and
// grail notices are texts of their own, where a colon is just punctuation.
const SPEAKING_KINDS: ReadonlySet<AnnouncementKind> = new Set(['staff', 'valar', 'project', 'proclaim']);

/** Where a leading channel mark, "(" digits ") - ", ends; 0 when the text has none. */
function channelMarkEnd(text: string): number {
  if (text.charCodeAt(0) !== 40) return 0;
  let i = 1;
  while (i < text.length) {
    const c = text.charCodeAt(i);
    if (c < 48 || c > 57) break;
    i++;
  }
  return i > 1 && text.startsWith(') - ', i) ? i + 4 : 0;
}

export interface ParsedChatLine {
  announcement?: AnnouncementKind;
  channel?: number;
  name?: string;
  text: string;
  /** The line after the prefix and channel mark, kept when a speaker was split off. */
  raw?: string;
}

export interface ChatRecord extends ParsedChatLine {
  id: number;
  timestamp: string;
}

/** The pure part of a chat record: announcement kind, channel, speaker and text. */
export function parseChatLine(line: string): ParsedChatLine {
  let rest = line;
  let announcement: AnnouncementKind | undefined;
  // Every prefix begins with "[": most chat lines skip the table at once.
  if (rest.charCodeAt(0) === 91) {
    for (const [prefix, kind] of ANNOUNCEMENT_PREFIXES) {
      if (rest.startsWith(prefix)) {
        announcement = kind;
        rest = rest.slice(prefix.length);
        break;
      }
    }
  }
  const parsed: ParsedChatLine = { text: rest };
  if (announcement) parsed.announcement = announcement;
  const markEnd = channelMarkEnd(rest);
  if (markEnd > 0) {
    parsed.channel = Number(rest.slice(1, markEnd - 4));
    rest = rest.slice(markEnd);
  }
  const colon = announcement === undefined || SPEAKING_KINDS.has(announcement) ? rest.indexOf(':') : -1;
  if (colon >= 0) {
    parsed.name = rest.slice(0, colon);
    parsed.text = rest.slice(colon + 1).trim();
    parsed.raw = rest;
  } else {
    parsed.text = rest;
  }
  return parsed;
}

// One formatter for the page: building one for every message costs more than the parse. The
// text only changes once a second, and a busy chat brings many lines within one.
let localFormat: Intl.DateTimeFormat | null = null;
let lastSecond = NaN;
let lastText = '';

/** The local date and time as the platform's locale writes it. */
export function localTimestamp(at: number): string {
  const second = Math.floor(at / 1000);
  if (second === lastSecond) return lastText;
  if (!localFormat) {
    localFormat = new Intl.DateTimeFormat(undefined, {
      year: 'numeric',
      month: 'numeric',
      day: 'numeric',
      hour: 'numeric',
      minute: 'numeric',
      second: 'numeric',
    });
  }
  lastText = localFormat.format(at);
  lastSecond = second;
  return lastText;
}

export function makeChatRecord(line: string, id: number, timestamp: string): ChatRecord {
  // Nearly every line is a player on a channel, "(1) - Name: text": that record is made in one
  // piece, its fields in the order the general reading gives them (no announcement begins "(").
  const markEnd = channelMarkEnd(line);
  if (markEnd > 0) {
    const rest = line.slice(markEnd);
    const colon = rest.indexOf(':');
    if (colon >= 0) {
      const channel = Number(line.slice(1, markEnd - 4));
      return { text: rest.slice(colon + 1).trim(), channel, name: rest.slice(0, colon), raw: rest, id, timestamp };
    }
  }
  const record = parseChatLine(line) as ChatRecord;
  record.id = id;
  record.timestamp = timestamp;
  return record;
}
