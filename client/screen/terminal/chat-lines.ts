// A chat record as one line of the terminal: who speaks, on which channel, and how it stands out.
// Pure, so every rule can be checked against a table of records.
import type { ChatRecord } from '../../state/index.ts';
import { isMention, messageKey, parseEmote } from '../chat/names.ts';
import { REACTIONS } from '../chat/tables.ts';

export interface TerminalChatContext {
  /** Current players' names, lower case. */
  players: ReadonlySet<string>;
  ownName: string;
  /** The channel the character is on, when known. */
  ownChannel: number | null;
  /** Reactions filed under each message key: code → the names who reacted. */
  reactions: Readonly<Record<string, Readonly<Record<string, readonly string[]>>>>;
}

export type TerminalChatLine =
  | { kind: 'emote'; text: string }
  | {
      kind: 'line';
      /** "[staff] " for an announcement, else empty. */
      announcement: string;
      /** "[{channel}] {name}: " for a speaker, else empty. */
      speaker: string;
      text: string;
      /** "⚔️2 🔥1", or empty. */
      reactions: string;
      bright: boolean;
      mention: boolean;
    };

const hasChannel = (r: ChatRecord) => r.channel !== undefined && r.channel !== null;

export function terminalChatLine(record: ChatRecord, ctx: TerminalChatContext): TerminalChatLine {
  const name = typeof record.name === 'string' ? record.name : undefined;
  const whole = record.raw ?? (name !== undefined ? `${name}: ${record.text}` : record.text);
  const announced = record.announcement !== undefined;
  if (!announced) {
    const emote = parseEmote(whole, ctx.players);
    if (emote) return { kind: 'emote', text: whole };
  }
  const keepsSpeaker =
    name !== undefined && ((!name.startsWith('*') && hasChannel(record)) || announced || ctx.players.has(name.trim().toLowerCase()));
  const text = keepsSpeaker ? record.text : whole;
  let speaker = '';
  if (keepsSpeaker) {
    const channel = hasChannel(record) ? record.channel : ctx.ownChannel;
    const mark = !announced && channel !== undefined && channel !== null ? `[${channel}] ` : '';
    speaker = `${mark}${name}: `;
  }
  const byOther = keepsSpeaker ? name!.replace(/^\*/, '').trim() !== ctx.ownName : true;
  const mention = ctx.ownName !== '' && byOther && isMention(text, ctx.ownName);
  const filed = ctx.reactions[messageKey(name ?? '', record.text)];
  const reactions = filed
    ? REACTIONS.filter((r) => (filed[r.code]?.length ?? 0) > 0)
        .map((r) => `${r.emoji}${filed[r.code].length}`)
        .join(' ')
    : '';
  return {
    kind: 'line',
    announcement: announced ? `[${record.announcement}] ` : '',
    speaker,
    text,
    reactions,
    bright: announced || mention,
    mention,
  };
}
