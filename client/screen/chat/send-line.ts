import { ActionType } from '../../state/index.ts';

/** The most the realm takes in one chat field, in bytes of UTF-8. */
export const CHAT_BYTES = 480;
/** The typed field's own limit, in characters. */
export const CHAT_FIELD_LENGTH = 450;
/** The windows the client opens itself wait this long, so the key that sent the line is gone. */
export const OPEN_DELAY_MS = 150;

const encoder = new TextEncoder();

/** The longest start of the text that fits in `limit` bytes, never ending inside a character. */
export function cutToBytes(text: string, limit: number): string {
  if (text.length * 3 <= limit) return text;
  let bytes = 0;
  let end = 0;
  for (const ch of text) {
    const size = encoder.encode(ch).length;
    if (bytes + size > limit) break;
    bytes += size;
    end += ch.length;
  }
  return text.slice(0, end);
}

export interface ChatLineSinks {
  sendChat(text: string): void;
  dispatch(action: { type: string; [key: string]: unknown }): void;
  later?(run: () => void, ms: number): void;
}

/**
 * Sends what the player typed, or opens the window of a command the client keeps for itself.
 * A NUL would end the realm's field early and the rest would read as more packets: it goes first.
 */
export function sendChatLine(typed: string, sinks: ChatLineSinks): void {
  const text = cutToBytes(typed.replaceAll('\0', '').trim(), CHAT_BYTES).trim();
  if (text === '') return;
  const later = sinks.later ?? ((run, ms) => void setTimeout(run, ms));
  const word = text.toLowerCase();
  if (word === '/deeds') return later(() => sinks.dispatch({ type: ActionType.DEEDS_OPEN }), OPEN_DELAY_MS);
  if (word === '/ravens') return later(() => sinks.dispatch({ type: ActionType.RAVENS_OPEN }), OPEN_DELAY_MS);
  // One blank, not an empty name: the ravens window opens on an empty letter, not on its list.
  if (word === '/raven') return later(() => sinks.dispatch({ type: ActionType.RAVENS_OPEN, to: ' ' }), OPEN_DELAY_MS);
  sinks.sendChat(text);
}
