import { memo, useMemo, useRef } from 'react';
import { useSelector } from 'react-redux';
import type { ChatRecord, ClientState } from '../../state/index.ts';
import { NewMessagesButton, rowsToDraw, useStickToBottom } from '../kit/index.ts';
import { useFrameSelector } from '../story/frame-selector.ts';
import { useChatField } from '../chat/chat-field.tsx';
import { useMentionsSeen } from '../chat/mentions.ts';
import { CHAT_FIELD_LENGTH } from '../chat/send-line.ts';
import { joinNames, namesOf, ownChannel } from '../chat/tables.ts';
import { terminalChatLine, type TerminalChatContext } from './chat-lines.ts';

const selectMessages = (s: ClientState) => s.chat.messages;
const selectActive = (s: ClientState) => s.chat.active;
const selectReactions = (s: ClientState) => s.chat.reactions;
const selectPlayers = (s: ClientState) => s.players;
const selectOwnName = (s: ClientState) => s.character.name;

const CHAT_ROW = 18;

const ChatLine = memo(function ChatLine({ record, ctx }: { record: ChatRecord; ctx: TerminalChatContext }) {
  const line = terminalChatLine(record, ctx);
  if (line.kind === 'emote') return <div className="term-chat-line term-bright term-emote">{line.text}</div>;
  const classes = ['term-chat-line'];
  if (line.bright) classes.push('term-bright');
  if (line.mention) classes.push('term-mention');
  return (
    <div className={classes.join(' ')}>
      {line.announcement}
      {line.speaker !== '' && <span className="term-bright">{line.speaker}</span>}
      {line.text}
      {line.reactions !== '' && <span className="term-dim">{`  ${line.reactions}`}</span>}
    </div>
  );
});

/** The chat: its lines, the names on offer and the "say>" field while in the realm. */
export function TerminalChat() {
  useMentionsSeen();
  const messages = useFrameSelector(selectMessages);
  const active = useSelector(selectActive);
  const reactions = useSelector(selectReactions);
  const players = useSelector(selectPlayers);
  const ownValue = useSelector(selectOwnName);
  const ownName = typeof ownValue === 'string' ? ownValue : '';
  const names = useMemo(() => joinNames(players), [players]);
  const ctx = useMemo<TerminalChatContext>(
    () => ({ players: namesOf(names), ownName, ownChannel: ownChannel(players, ownName), reactions }),
    [names, ownName, players, reactions],
  );
  const list = useRef<HTMLDivElement>(null);
  const { away, goToEnd, following, followRows } = useStickToBottom(list, { shortestRow: CHAT_ROW });
  const shown = rowsToDraw(messages, following, followRows);
  return (
    <div className="term-chat" role="region" aria-label="Chat">
      <div className="term-rule">-- chat --</div>
      <div className={`term-chat-lines${following ? '' : ' story-reading'}`} ref={list} role="log" aria-live="off" aria-label="Chat messages" tabIndex={0}>
        {shown.map((r) => (
          <ChatLine key={r.id} record={r} ctx={ctx} />
        ))}
        <NewMessagesButton visible={away} onClick={goToEnd} />
      </div>
      {active && <SayLine />}
    </div>
  );
}

function SayLine() {
  const field = useChatField();
  return (
    <>
      {field.names.length > 0 && <div className="term-dim term-names">{`names: ${field.names.join('  ')}  (Tab)`}</div>}
      <label className="term-input-line term-say">
        {'say> '}
        <input
          ref={field.input}
          className="term-input term-say-field"
          maxLength={CHAT_FIELD_LENGTH}
          spellCheck={false}
          autoComplete="off"
          aria-label="Chat"
          value={field.text}
          onChange={(e) => field.setText(e.target.value)}
          onKeyDown={(e) => {
            if (field.completeOnTab(e)) return;
            if (e.key === 'Enter') {
              e.preventDefault();
              field.send();
            } else if (e.key === 'Escape') {
              e.preventDefault();
              e.currentTarget.blur();
            }
          }}
        />
      </label>
    </>
  );
}
