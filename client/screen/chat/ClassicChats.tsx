import { memo, useMemo, useRef, type ReactNode } from 'react';
import { useDispatch, useSelector } from 'react-redux';
import { ANNOUNCEMENT_TITLES, clearChat, type ChatRecord, type ClientState } from '../../state/index.ts';
import { NewMessagesButton, rowsToDraw, useStickToBottom } from '../kit/index.ts';
import { useFrameSelector } from '../story/frame-selector.ts';
import { ChatText } from './ChatText.tsx';
import { NameSuggestions, useChatField } from './chat-field.tsx';
import { useMentionsSeen } from './mentions.ts';
import { isMention, parseEmote } from './names.ts';
import { CHAT_FIELD_LENGTH } from './send-line.ts';
import { joinNames, namesOf } from './tables.ts';
import './chat.css';

const selectMessages = (s: ClientState) => s.chat.messages;
const selectActive = (s: ClientState) => s.chat.active;
const selectPlayers = (s: ClientState) => s.players;
const selectOwnName = (s: ClientState) => s.character.name;

function useChatContext() {
  const players = useSelector(selectPlayers);
  const ownValue = useSelector(selectOwnName);
  const names = useMemo(() => joinNames(players), [players]);
  return { names, ownName: typeof ownValue === 'string' ? ownValue : '' };
}

const wholeLine = (r: ChatRecord) => r.raw ?? (r.name !== undefined ? `${r.name}: ${r.text}` : r.text);
const mentionsMe = (r: ChatRecord, ownName: string) =>
  ownName !== '' && (r.name ?? '').replace(/^\*/, '').trim() !== ownName && isMention(r.text, ownName);

const LegacyLine = memo(function LegacyLine({ record, names, ownName }: { record: ChatRecord; names: string; ownName: string }) {
  const current = useMemo(() => namesOf(names), [names]);
  const emote = record.announcement === undefined ? parseEmote(wholeLine(record), current) : null;
  if (emote) {
    return (
      <div className="chat-legacy-emote">
        *{emote.name} {emote.rest}
      </div>
    );
  }
  const kind = record.announcement;
  const classes = ['chat-legacy-line'];
  if (kind) classes.push(`chat-legacy-${kind}`);
  if (mentionsMe(record, ownName)) classes.push('chat-legacy-mention');
  return (
    <div className={classes.join(' ')}>
      {record.name !== undefined && <span className="chat-name">[{record.name}]:</span>}
      <span className="chat-message">
        {kind && <b>{ANNOUNCEMENT_TITLES[kind]} </b>}
        <ChatText text={record.text} keepCode />
      </span>
      <span className="chat-message-timestamp">{record.timestamp}</span>
    </div>
  );
});

const LEGACY_ROW = 18;

/** The legacy chat box with its footer row. */
export function LegacyChat() {
  useMentionsSeen();
  const messages = useFrameSelector(selectMessages);
  const active = useSelector(selectActive);
  const { names, ownName } = useChatContext();
  const list = useRef<HTMLDivElement>(null);
  const { away, goToEnd, following, followRows } = useStickToBottom(list, { shortestRow: LEGACY_ROW });
  const shown = rowsToDraw(messages, following, followRows);
  return (
    <div className="chat-container" aria-label="Chat">
      <div className={`card-body chat-messages${following ? '' : ' story-reading'}`} ref={list} role="log" aria-label="Chat messages">
        {shown.map((r) => (
          <LegacyLine key={r.id} record={r} names={names} ownName={ownName} />
        ))}
        <NewMessagesButton visible={away} onClick={goToEnd} light />
      </div>
      {active && <LegacyFooter />}
    </div>
  );
}

function LegacyFooter() {
  const field = useChatField();
  const dispatch = useDispatch();
  return (
    <>
      <NameSuggestions field={field} look="legacy" />
      <div className="card-footer">
        <input
          ref={field.input}
          className="chat-field"
          maxLength={CHAT_FIELD_LENGTH}
          aria-label="Chat"
          value={field.text}
          onChange={(e) => field.setText(e.target.value)}
          onKeyDown={(e) => void field.completeOnTab(e)}
          // The old page sent on the key's release.
          onKeyUp={(e) => {
            if (e.key === 'Enter') field.send();
          }}
        />
        <button type="button" className="chat-clear" onClick={() => dispatch(clearChat())}>
          Clear
        </button>
        <button type="button" className="chat-send" disabled={field.text.trim() === ''} onClick={field.send}>
          Send
        </button>
      </div>
    </>
  );
}

export function javaChatText(r: ChatRecord): string {
  const kind = r.announcement ? `[${r.announcement.charAt(0).toUpperCase()}${r.announcement.slice(1)}] ` : '';
  const channel = r.channel !== undefined && r.channel !== null ? `(${r.channel}) - ` : '';
  const name = r.name !== undefined ? `${r.name}: ` : '';
  return `${kind}${channel}${name}${r.text}`.replaceAll('**', '').trim();
}

const JavaChatLine = memo(function JavaChatLine({ record, ownName }: { record: ChatRecord; ownName: string }) {
  return <div className={mentionsMe(record, ownName) ? 'tj-chat-line tj-chat-mention' : 'tj-chat-line'}>{javaChatText(record)}</div>;
});

const JAVA_ROW = 18;

/** The applet's chat: a plain text area, then the field and the icon row. */
export function JavaChat({ icons }: { icons?: ReactNode }) {
  useMentionsSeen();
  const messages = useFrameSelector(selectMessages);
  const active = useSelector(selectActive);
  const { ownName } = useChatContext();
  const list = useRef<HTMLDivElement>(null);
  const { away, goToEnd, following, followRows } = useStickToBottom(list, { shortestRow: JAVA_ROW });
  const shown = rowsToDraw(messages, following, followRows);
  const field = useChatField();
  const dispatch = useDispatch();
  const canSend = active && field.text.trim() !== '';
  return (
    <div className="tj-chat" aria-label="Chat">
      <div className={`tj-chat-lines tj-text${following ? '' : ' story-reading'}`} ref={list} role="log" aria-label="Chat messages">
        {shown.map((r) => (
          <JavaChatLine key={r.id} record={r} ownName={ownName} />
        ))}
        <NewMessagesButton visible={away} onClick={goToEnd} light />
      </div>
      <NameSuggestions field={field} look="java" />
      <div className="tj-chat-row">
        <button type="button" className="tj-chat-button" onClick={() => dispatch(clearChat())}>
          Clear
        </button>
        <button type="button" className="tj-chat-button" disabled={!canSend} onClick={() => canSend && field.send()}>
          Send
        </button>
        <input
          ref={field.input}
          className="tj-entry"
          maxLength={CHAT_FIELD_LENGTH}
          aria-label="Chat"
          disabled={!active}
          value={field.text}
          onChange={(e) => field.setText(e.target.value)}
          onKeyDown={(e) => {
            if (field.completeOnTab(e)) return;
            if (e.key === 'Enter' && canSend) field.send();
          }}
        />
        <span className="tj-icons">{icons}</span>
      </div>
    </div>
  );
}
