import { memo, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { CARD_ENTRY_PREFIX, type ClientState } from '../../state/index.ts';
import { NewMessagesButton, rowsToDraw, useStickToBottom } from '../kit/index.ts';
import { leastCardHeight, StoryCardLook, StoryCardView, usePortraitPreload } from '../../realm/cards/StoryCardView.tsx';
import type { StoryCard } from '../../state/story/index.ts';
import { flattenStory, readCardEntry } from '../story-lines.ts';
import { useEntryKeys, useFrameSelector, useRowKeys } from './frame-selector.ts';

const selectMessages = (s: ClientState) => s.messages;

// The cards of the newest entries, read once for the row and for the count of rows to draw.
const READ_KEPT = 256;
const readCards = new Map<string, StoryCard | null>();
function cardOf(entry: string): StoryCard | null {
  let card = readCards.get(entry);
  if (card === undefined) {
    card = readCardEntry(entry);
    if (readCards.size >= READ_KEPT) readCards.delete(readCards.keys().next().value!);
    readCards.set(entry, card);
  }
  return card;
}

const StoryLine = memo(function StoryLine({ text }: { text: string }) {
  if (text.startsWith(CARD_ENTRY_PREFIX)) {
    const card = cardOf(text);
    return card ? <StoryCardView card={card} /> : null;
  }
  return <div className="story-line">{text}</div>;
});

// Every list is a log that is not live (the screen's StoryAnnouncer speaks for it: in a burst the
// rows take new text in place, which a live list would read out row by row) and can take focus,
// so the story scrolls by keyboard.

// The shortest row each list can have, in pixels (its line height, less a little): a list that
// follows its end draws enough of its newest rows to fill its height with rows this short.
const MODERN_ROW = 20;
const LEGACY_ROW = 15;
const JAVA_ROW = 19;

/**
 * The newest entries that fill `rows` plain rows' worth of height. A card is taller than a line
 * (a burst of story would otherwise make and lay out cards by the dozen above what can be seen),
 * and a card that draws nothing takes no room.
 */
export function newestFilling(messages: readonly string[], rows: number): readonly string[] {
  let room = rows * MODERN_ROW;
  let from = messages.length;
  while (from > 0 && room > 0) {
    const entry = messages[--from];
    if (!entry.startsWith(CARD_ENTRY_PREFIX)) room -= MODERN_ROW;
    else {
      const card = cardOf(entry);
      room -= card ? leastCardHeight(card) : 0;
    }
  }
  return from === 0 ? messages : messages.slice(from);
}

/** The modern story: every entry as stored, following the newest line. */
export function ModernStoryPane({ roomForButtons = false }: { roomForButtons?: boolean }) {
  usePortraitPreload();
  const messages = useFrameSelector(selectMessages);
  const keys = useEntryKeys(messages);
  const list = useRef<HTMLDivElement>(null);
  const { away, goToEnd, following, followRows } = useStickToBottom(list, { shortestRow: MODERN_ROW });
  // Rows added when the newest rows, drawn, did not fill the list after all.
  const [moreRows, setMoreRows] = useState(0);
  const shown = following ? newestFilling(messages, followRows + moreRows) : messages;
  const drawnAll = shown.length === messages.length;
  useLayoutEffect(() => {
    const el = list.current;
    // Read after the rows are laid out, as following the end reads it anyway: the least heights
    // are the style sheet's, and should it ever draw a row smaller, the list still fills.
    if (!el || !following || drawnAll || el.clientHeight === 0) return;
    if (el.scrollHeight <= el.clientHeight) setMoreRows((n) => n + followRows);
  });
  const rowKeys = useRowKeys(keys, messages.length - shown.length);
  return (
    <div className={`story-pane${roomForButtons ? ' story-pane-room' : ''}${following ? '' : ' story-reading'}`} ref={list} role="log" aria-live="off" aria-label="Story" tabIndex={0}>
      <StoryCardLook>
        {shown.map((entry, i) => (
          <StoryLine key={rowKeys[i]} text={entry} />
        ))}
      </StoryCardLook>
      <NewMessagesButton visible={away} onClick={goToEnd} />
    </div>
  );
}

const LegacyLine = memo(function LegacyLine({ text }: { text: string }) {
  return <p>{text}</p>;
});

/** The legacy story box: the flattened lines, always scrolled to the end when they change. */
export function LegacyStoryPane() {
  const messages = useFrameSelector(selectMessages);
  const lines = flattenStory(messages);
  const keys = useEntryKeys(lines);
  const list = useRef<HTMLDivElement>(null);
  // The legacy box goes back to the end at every change; the hook only says what to draw.
  const { following, followRows } = useStickToBottom(list, { shortestRow: LEGACY_ROW });
  const shown = rowsToDraw(lines, following, followRows);
  const rowKeys = useRowKeys(keys, lines.length - shown.length);
  useEffect(() => {
    const el = list.current;
    if (el) el.scrollTop = el.scrollHeight;
  }, [lines]);
  return (
    <div className="explore">
      <div className={`explore-messages${following ? '' : ' story-reading'}`} id="exploreMessages" ref={list} role="log" aria-live="off" aria-label="Story" tabIndex={0}>
        {shown.map((line, i) => (
          <LegacyLine key={rowKeys[i]} text={line} />
        ))}
      </div>
    </div>
  );
}

const JavaLine = memo(function JavaLine({ text }: { text: string }) {
  const shown = text.replaceAll('**', '');
  return <div className="tj-line">{shown === '' ? '\u00a0' : shown}</div>;
});

/** The java story area: flattened lines without the realm's bold marks. */
export function JavaStoryPane() {
  const messages = useFrameSelector(selectMessages);
  const lines = flattenStory(messages);
  const keys = useEntryKeys(lines);
  const list = useRef<HTMLDivElement>(null);
  const { away, goToEnd, following, followRows } = useStickToBottom(list, { shortestRow: JAVA_ROW });
  const shown = rowsToDraw(lines, following, followRows);
  const rowKeys = useRowKeys(keys, lines.length - shown.length);
  return (
    <div className={`tj-story tj-text${following ? '' : ' story-reading'}`} ref={list} role="log" aria-live="off" aria-label="Story" tabIndex={0}>
      {shown.map((line, i) => (
        <JavaLine key={rowKeys[i]} text={line} />
      ))}
      <NewMessagesButton visible={away} onClick={goToEnd} light />
    </div>
  );
}
