// The original screen's chat: the last few records as single plain lines.
import type { ChatRecord } from '../../state/index.ts';

export const CHAT_LINES_SHOWN = 4;

/**
 * The speaker a record keeps: a name that is not an emote's "*", on a channel, in an
 * announcement or naming a player in the realm. Anything else was never said by someone and
 * reads as its whole line.
 */
export function keptSpeaker(record: ChatRecord, currentNames: ReadonlySet<string>): string | undefined {
  const name = record.name;
  if (name === undefined || name.startsWith('*')) return undefined;
  const onChannel = record.channel !== undefined && record.channel !== null;
  if (onChannel || record.announcement !== undefined || currentNames.has(name.trim().toLowerCase())) return name;
  return undefined;
}

/** "({channel}) {name}: {text}", each part only when the record has it. */
export function originalChatLine(record: ChatRecord, currentNames: ReadonlySet<string>): string {
  const speaker = keptSpeaker(record, currentNames);
  const channel = record.channel !== undefined && record.channel !== null ? `(${record.channel}) ` : '';
  if (speaker === undefined) {
    const whole = record.raw ?? (record.name !== undefined ? `${record.name}: ${record.text}` : record.text);
    return `${channel}${whole}`;
  }
  return `${channel}${speaker}: ${record.text}`;
}
