// The 1985 screen: eighty columns of glowing text, a boxed status, the story, a prompt line of
// bracketed choices, the last chat lines and a footer of one-letter commands, all by keyboard.
import { StoryAnnouncer } from '../story/StoryAnnouncer.tsx';
import { memo, useEffect, useMemo, useRef, type KeyboardEvent as FieldKeyEvent, type ReactNode, type RefObject } from 'react';
import { useDispatch, useSelector, useStore } from 'react-redux';
import { ActionType, originalAmberOf, ravensOpen, type ClientState } from '../../state/index.ts';
import { NewMessagesButton, rowsToDraw, useStickToBottom } from '../kit/index.ts';
import { useActionPad } from '../kit/action-pad.ts';
import { useServices } from '../kit/services.tsx';
import { useFrameSelector, useEntryKeys, useRowKeys } from '../story/frame-selector.ts';
import { flattenStory } from '../story-lines.ts';
import { TerminalRavensView } from '../../realm/ravens/index.ts';
import { TerminalDeedsView } from '../../realm/deeds/index.ts';
import { setWeatherMapOpen, useWeatherMapOpen } from '../../realm/clock/index.ts';
import { ChangelogButton, SettingsButton } from '../settings/corner-glyphs.tsx';
import { CHAT_FIELD_LENGTH, sendChatLine } from '../chat/send-line.ts';
import { joinNames, namesOf } from '../chat/tables.ts';
import { useMentionsSeen } from '../chat/mentions.ts';
import { statusBox } from './status-box.ts';
import { CHAT_LINES_SHOWN, originalChatLine } from './chat-lines.ts';
import { originalKeyAction, type OriginalOpen } from './keys.ts';
import { useInlinePromptKind } from './inline-rule.ts';
import { InlinePrompt } from './InlinePrompt.tsx';
import './original.css';

const selectCharacter = (s: ClientState) => s.character;
const selectMessages = (s: ClientState) => s.messages;
const selectAmber = (s: ClientState) => originalAmberOf(s.settings);
const selectRavensOpen = (s: ClientState) => s.ravens.open;
const selectDeedsOpen = (s: ClientState) => s.deeds.open;
const selectUnread = (s: ClientState) => s.ravens.unread;
const selectChat = (s: ClientState) => s.chat.messages;
const selectChatActive = (s: ClientState) => s.chat.active;
const selectPlayers = (s: ClientState) => s.players;

/** The movement letters in compass order, answering 8 to 16. */
export const MOVE_LETTERS = ['y', 'k', 'u', 'h', '.', 'l', 'b', 'j', 'n'] as const;

// The smallest a story row can be (15 px text at 1.3, less a little) for drawing only the newest rows.
const STORY_ROW = 17;

function StatusBox() {
  const character = useSelector(selectCharacter);
  const text = useMemo(() => statusBox(character).join('\n'), [character]);
  return (
    <pre className="orig-status orig-bright" role="region" aria-label="Status">
      {text}
    </pre>
  );
}

const StoryLine = memo(function StoryLine({ text }: { text: string }) {
  return <div className="orig-line">{text === '' ? '\u00a0' : text}</div>;
});

function Story() {
  const messages = useFrameSelector(selectMessages);
  const lines = flattenStory(messages);
  const keys = useEntryKeys(lines);
  const list = useRef<HTMLDivElement>(null);
  const { away, goToEnd, following, followRows } = useStickToBottom(list, { shortestRow: STORY_ROW });
  const shown = rowsToDraw(lines, following, followRows);
  const rowKeys = useRowKeys(keys, lines.length - shown.length);
  return (
    // Not a live region itself: a burst would flood a screen reader. Focusable, to scroll by keyboard.
    <div className={`orig-story${following ? '' : ' story-reading'}`} ref={list} role="log" aria-live="off" aria-label="Story" tabIndex={0}>
      <div className="orig-story-lines">
        {shown.map((line, i) => (
          <StoryLine key={rowKeys[i]} text={line} />
        ))}
      </div>
      <NewMessagesButton visible={away} onClick={goToEnd} />
    </div>
  );
}

function PromptLine({ answer, buttons, compass }: { answer(index: number): void; buttons: readonly string[]; compass: boolean }) {
  const choices = buttons.slice(0, 8).flatMap((label, index) => (label.trim() === '' ? [] : [{ label, index }]));
  return (
    <div className="orig-prompt orig-bright" role="group" aria-label="Choices">
      {choices.length === 0 ? (
        <span className="orig-dim">-- waiting --</span>
      ) : (
        choices.map(({ label, index }) => (
          <button key={index} type="button" className="orig-link" onClick={(e) => e.detail <= 1 && answer(index)}>
            [{index + 1}] {label}
          </button>
        ))
      )}
      {compass && (
        <span className="orig-move">
          <span className="orig-dim">{'  move: '}</span>
          {MOVE_LETTERS.map((letter, i) => (
            <button key={letter} type="button" className="orig-link" title={`Key ${letter}`} aria-label={`${letter} (Key ${letter})`} onClick={(e) => e.detail <= 1 && answer(8 + i)}>
              {letter}
            </button>
          ))}
        </span>
      )}
    </div>
  );
}

function ChatLines({ field }: { field: ReactNode }) {
  useMentionsSeen();
  const messages = useSelector(selectChat);
  const players = useSelector(selectPlayers);
  const names = useMemo(() => namesOf(joinNames(players)), [players]);
  const last = messages.slice(-CHAT_LINES_SHOWN);
  return (
    <div className="orig-chat" role="group" aria-label="Chat">
      {last.map((record) => (
        <div key={record.id} className="orig-chat-line orig-dim">
          {originalChatLine(record, names)}
        </div>
      ))}
      {field}
    </div>
  );
}

function ChatField({ input }: { input: RefObject<HTMLInputElement> }) {
  const dispatch = useDispatch();
  const { sendChat } = useServices();
  const onKeyDown = (e: FieldKeyEvent<HTMLInputElement>) => {
    if (e.nativeEvent.isComposing) return;
    if (e.key === 'Enter') {
      e.preventDefault();
      sendChatLine(e.currentTarget.value, { sendChat, dispatch });
      e.currentTarget.value = '';
    } else if (e.key === 'Escape') {
      e.preventDefault();
      e.currentTarget.blur();
    }
  };
  return (
    <div className="orig-talk">
      <span aria-hidden="true">Talk&gt; </span>
      <input ref={input} className="orig-field" maxLength={CHAT_FIELD_LENGTH} spellCheck={false} autoComplete="off" aria-label="Chat" onKeyDown={onKeyDown} />
    </div>
  );
}

function Footer({ open, unread }: { open(what: OriginalOpen): void; unread: number }) {
  const link = (what: OriginalOpen, text: string, title: string) => (
    <button type="button" className="orig-link" title={title} onClick={() => open(what)}>
      {text}
    </button>
  );
  return (
    <nav className="orig-footer" aria-label="Commands">
      {link('ravens', unread > 0 ? `[R]avens ${unread}` : '[R]avens', 'Ravens (R)')}
      {link('deeds', '[D]eeds', 'Deeds (D)')}
      {link('map', '[M]ap', 'The realm map (M)')}
      {link('version', '[V]ersion', 'Version changes (V)')}
      {link('settings', '[S]ettings', 'Settings (S)')}
    </nav>
  );
}

export function OriginalScreen() {
  const amber = useSelector(selectAmber);
  const ravensOpenNow = useSelector(selectRavensOpen);
  const deedsOpen = useSelector(selectDeedsOpen) === true;
  const unread = useSelector(selectUnread);
  const chatActive = useSelector(selectChatActive);
  const mapOpen = useWeatherMapOpen();
  const inline = useInlinePromptKind();
  const dispatch = useDispatch();
  const store = useStore<ClientState>();
  const { sendAnswer } = useServices();
  const pad = useActionPad(sendAnswer);
  const chatInput = useRef<HTMLInputElement>(null);
  const hiddenIcons = useRef<HTMLDivElement>(null);
  const viewsClosed = !ravensOpenNow && !deedsOpen;

  const open = (what: OriginalOpen) => {
    if (what === 'ravens') dispatch(ravensOpen());
    else if (what === 'deeds') dispatch({ type: ActionType.DEEDS_OPEN });
    else if (what === 'map') setWeatherMapOpen(true);
    else hiddenIcons.current?.querySelector<HTMLButtonElement>(what === 'version' ? '.changelog-btn' : '.settings-btn')?.click();
  };
  const latest = useRef({ open, answer: pad.answer, viewOpen: false });
  latest.current = { open, answer: pad.answer, viewOpen: !viewsClosed || mapOpen || inline !== null };

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const state = store.getState();
      const action = originalKeyAction(event, {
        buttons: state.buttons,
        compass: state.compass,
        viewOpen: latest.current.viewOpen,
        chatField: chatInput.current !== null,
      });
      if (!action) return;
      event.preventDefault();
      if (action.kind === 'answer') latest.current.answer(action.index);
      else if (action.kind === 'open') latest.current.open(action.what);
      else chatInput.current?.focus();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [store]);

  return (
    <div className={`orig-game ${amber ? 'orig-amber' : 'orig-green'}`}>
      <StoryAnnouncer />
      <main className="orig-screen">
        <StatusBox />
        <TerminalRavensView width={78} />
        {!ravensOpenNow && <TerminalDeedsView />}
        {viewsClosed && (
          <>
            <Story />
            <div className="orig-rule orig-dim" aria-hidden="true" />
            {inline ? <InlinePrompt kind={inline} /> : <PromptLine answer={pad.answer} buttons={pad.buttons} compass={pad.compass} />}
          </>
        )}
        <div className="orig-rule orig-dim" aria-hidden="true" />
        <ChatLines field={chatActive ? <ChatField input={chatInput} /> : null} />
        <div className="orig-rule orig-dim" aria-hidden="true" />
        <Footer open={open} unread={unread} />
        <div className="orig-hidden-icons" ref={hiddenIcons} hidden aria-hidden="true">
          <ChangelogButton />
          <SettingsButton />
        </div>
      </main>
    </div>
  );
}
