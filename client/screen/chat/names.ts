import type { ChatRecord, PlayerRecord } from '../../state/index.ts';

const NAME_CHAR = /[\p{L}\p{N}_-]/u;
const COMMAND_FORM = /^\/(w|whisper|raven|duel|ignore|unignore|report)(\s+)(\S*)$/i;
const AT_FORM = /@([\p{L}\p{N}_-]*)$/u;

/** True when the text calls the name with "@", as a whole word. */
export function isMention(text: string, name: string): boolean {
  if (typeof text !== 'string' || typeof name !== 'string' || name === '') return false;
  const lowerText = text.toLowerCase();
  const wanted = `@${name.toLowerCase()}`;
  for (let at = lowerText.indexOf(wanted); at >= 0; at = lowerText.indexOf(wanted, at + 1)) {
    const before = at === 0 ? '' : text[at - 1];
    const after = text.slice(at + wanted.length).match(/^./u)?.[0] ?? '';
    if ((before === '' || !NAME_CHAR.test(before)) && (after === '' || !NAME_CHAR.test(after))) return true;
  }
  return false;
}

/** "*name rest", when name is someone in the realm: an emote rather than a name with a star. */
export function parseEmote(text: string, players: ReadonlySet<string>): { name: string; rest: string } | null {
  if (typeof text !== 'string') return null;
  const m = /^\*(\S+) ([\s\S]*)$/.exec(text.trim());
  if (!m || !players.has(m[1].toLowerCase())) return null;
  return { name: m[1], rest: m[2] };
}

export interface Completion {
  /** The names offered, at most six. */
  names: string[];
  /** The text with one of them put in. */
  apply(name: string): string;
}

export const MAX_SUGGESTIONS = 6;

/** Names to offer for what is being typed: players first, then recent speakers. */
export function completeName(
  text: string,
  players: readonly PlayerRecord[],
  messages: readonly ChatRecord[],
  ownName: string | undefined,
): Completion | null {
  let partial: string;
  let apply: (name: string) => string;
  const command = COMMAND_FORM.exec(text);
  if (command) {
    partial = command[3];
    apply = (name) => `/${command[1]} ${name} `;
  } else {
    const at = AT_FORM.exec(text);
    if (!at) return null;
    const start = at.index;
    if (start > 0 && NAME_CHAR.test(text[start - 1])) return null;
    partial = at[1];
    apply = (name) => `${text.slice(0, start + 1)}${name} `;
  }
  const wanted = partial.toLowerCase();
  const own = (ownName ?? '').toLowerCase();
  const taken = new Set<string>();
  const names: string[] = [];
  const offer = (raw: unknown) => {
    if (names.length >= MAX_SUGGESTIONS || typeof raw !== 'string') return;
    const name = raw.replace(/^\*/, '').trim();
    const lower = name.toLowerCase();
    if (name === '' || /\s/.test(name) || taken.has(lower) || (own !== '' && lower === own)) return;
    taken.add(lower);
    if (lower.startsWith(wanted) && lower !== wanted) names.push(name);
  };
  for (const p of players) offer(p.name);
  for (let i = messages.length - 1; i >= 0 && names.length < MAX_SUGGESTIONS; i--) {
    const m = messages[i];
    if (m.channel !== undefined && m.channel !== null) offer(m.name);
  }
  return { names, apply };
}

/** FNV-1a of the speaker and text, in base 36: the key the realm files reactions under. */
export function messageKey(speaker: string, text: string): string {
  const name = String(speaker ?? '').replace(/^\(\d+\) - /, '').trim().toLowerCase();
  const s = `${name}\n${String(text ?? '').trim()}`;
  let h = 2166136261;
  for (let i = 0; i < s.length; i++) {
    h ^= s.charCodeAt(i);
    h = Math.imul(h, 16777619) >>> 0;
  }
  return h.toString(36);
}
