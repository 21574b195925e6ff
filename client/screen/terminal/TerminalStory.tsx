import { memo, useRef } from 'react';
import type { ClientState } from '../../state/index.ts';
import { COMPASS_POINTS, NewMessagesButton, isRepeatClick, rowsToDraw, useStickToBottom, type ActionPad } from '../kit/index.ts';
import { useEntryKeys, useFrameSelector, useRowKeys } from '../story/frame-selector.ts';
import { flattenStory } from '../story-lines.ts';
import { MOVEMENT_LETTERS } from './keys.ts';

const selectMessages = (s: ClientState) => s.messages;

// 14 px text at a line height of 1.35, less a little.
const TERMINAL_ROW = 18;

const TermLine = memo(function TermLine({ text }: { text: string }) {
  return <div className="term-text">{text === '' ? '\u00a0' : text}</div>;
});

/**
 * The story as condensed lines, following the newest. Not a live region: the screen's announcer
 * speaks new lines, coalesced; the list itself takes the focus so a reader can scroll it.
 */
export function TerminalStory() {
  const messages = useFrameSelector(selectMessages);
  const lines = flattenStory(messages);
  const keys = useEntryKeys(lines);
  const list = useRef<HTMLDivElement>(null);
  const { away, goToEnd, following, followRows } = useStickToBottom(list, { shortestRow: TERMINAL_ROW });
  const shown = rowsToDraw(lines, following, followRows);
  const rowKeys = useRowKeys(keys, lines.length - shown.length);
  return (
    <div className={`term-screen${following ? '' : ' story-reading'}`} ref={list} role="log" aria-live="off" aria-label="Story" tabIndex={0}>
      {shown.map((line, i) => (
        <TermLine key={rowKeys[i]} text={line} />
      ))}
      <NewMessagesButton visible={away} onClick={goToEnd} />
    </div>
  );
}

/** The answers as "{n}:{label}" commands, then the compass as nine glyphs. */
export function TerminalChoices({ pad }: { pad: ActionPad }) {
  const labelled = pad.buttons.slice(0, 8).flatMap((label, index) => (label.trim() !== '' ? [{ label, index }] : []));
  return (
    <div className="term-choices" role="group" aria-label="Choices">
      {labelled.length === 0 ? (
        <span className="term-dim">(waiting)</span>
      ) : (
        labelled.map(({ label, index }) => (
          <span key={index}>
            <button type="button" className="term-cmd" onClick={(e) => !isRepeatClick(e) && pad.answer(index)}>
              {`${index + 1}:${label}`}
            </button>{' '}
          </span>
        ))
      )}
      {pad.compass && (
        <span className="term-move">
          {'  move: '}
          {COMPASS_POINTS.map((point, i) => (
            <button
              key={point.index}
              type="button"
              className="term-cmd term-glyph"
              title={`Key ${MOVEMENT_LETTERS[i]}`}
              aria-label={point.name}
              onClick={(e) => !isRepeatClick(e) && pad.answer(point.index)}
            >
              {point.glyph}
            </button>
          ))}
        </span>
      )}
    </div>
  );
}
