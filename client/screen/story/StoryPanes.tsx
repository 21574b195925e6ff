import { memo, useEffect, useRef } from 'react';
import { CARD_ENTRY_PREFIX, type ClientState } from '../../state/index.ts';
import { NewMessagesButton, rowsToDraw, useStickToBottom } from '../kit/index.ts';
import { StoryCardView, usePortraitPreload } from '../../realm/cards/StoryCardView.tsx';
import { flattenStory, readCardEntry } from '../story-lines.ts';
import { useEntryKeys, useFrameSelector, useRowKeys } from './frame-selector.ts';

const selectMessages = (s: ClientState) => s.messages;

const StoryLine = memo(function StoryLine({ text }: { text: string }) {
  if (text.startsWith(CARD_ENTRY_PREFIX)) {
    const card = readCardEntry(text);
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

/** The modern story: every entry as stored, following the newest line. */
export function ModernStoryPane({ roomForButtons = false }: { roomForButtons?: boolean }) {
  usePortraitPreload();
  const messages = useFrameSelector(selectMessages);
  const keys = useEntryKeys(messages);
  const list = useRef<HTMLDivElement>(null);
  const { away, goToEnd, following, followRows } = useStickToBottom(list, { shortestRow: MODERN_ROW });
  const shown = rowsToDraw(messages, following, followRows);
  const rowKeys = useRowKeys(keys, messages.length - shown.length);
  return (
    <div className={`story-pane${roomForButtons ? ' story-pane-room' : ''}${following ? '' : ' story-reading'}`} ref={list} role="log" aria-live="off" aria-label="Story" tabIndex={0}>
      {shown.map((entry, i) => (
        <StoryLine key={rowKeys[i]} text={entry} />
      ))}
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
