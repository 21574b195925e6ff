import type { MessagesState } from '../state/index.ts';
import { flattenStory as flattenEntries } from '../state/story/index.ts';

export { cardLines, readCardEntry } from '../state/story/index.ts';

const flattened = new WeakMap<MessagesState, readonly string[]>();

/**
 * The story without cards, kept per story list: screens that redraw for other reasons (or
 * several screens reading the same list) do not flatten it again.
 */
export function flattenStory(messages: MessagesState): readonly string[] {
  let lines = flattened.get(messages);
  if (!lines) {
    lines = flattenEntries(messages);
    flattened.set(messages, lines);
  }
  return lines;
}
