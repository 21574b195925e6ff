import { memo, useEffect, useMemo, useRef, useState } from 'react';
import { useSelector } from 'react-redux';
import type { ChatRecord, ClientState, Reactions } from '../../state/index.ts';
import { NewMessagesButton, rowsToDraw, useStickToBottom } from '../kit/index.ts';
import { useServices } from '../kit/services.tsx';
import { useFrameSelector } from '../story/frame-selector.ts';
import { ChatText } from './ChatText.tsx';
import { chunkRecords, type ChatChunkRun } from './chat-chunks.ts';
import { preloadChatText } from './chat-text-loader.ts';
import { NameSuggestions, useChatField } from './chat-field.tsx';
import { useMentionsSeen } from './mentions.ts';
import { isMention, messageKey, parseEmote } from './names.ts';
import { PlayerMenu } from './PlayerMenu.tsx';
import { CHAT_FIELD_LENGTH } from './send-line.ts';
import { IRC_NETWORK, IRC_PREFIX, REACTIONS, channelBadge, joinNames, namesOf, ownChannel } from './tables.ts';
import './chat.css';

const selectMessages = (s: ClientState) => s.chat.messages;
const selectActive = (s: ClientState) => s.chat.active;
const selectReactions = (s: ClientState) => s.chat.reactions;
const selectPlayers = (s: ClientState) => s.players;
const selectOwnName = (s: ClientState) => s.character.name;

const NO_REACTIONS: Readonly<Record<string, readonly string[]>> = Object.freeze({});

export function ChannelBadge({ channel, own }: { channel: number | null | undefined; own: number | null }) {
  const badge = channelBadge(channel, own);
  if (!badge) return null;
  return (
    <span className={`channel-badge${badge.own ? ' channel-badge-own' : ''}`} title={badge.title}>
      {badge.text}
    </span>
  );
}

function ReactPanel({ onPick }: { onPick: (code: string) => void }) {
  const [open, setOpen] = useState(false);
  return (
    <span className="react-box">
      <button type="button" className="react-open" aria-label="React to this message" aria-expanded={open} onClick={() => setOpen((o) => !o)}>
        ☺
      </button>
      {open && (
        <span className="react-panel" role="group" aria-label="Reactions">
          {REACTIONS.map((r) => (
            <button
              key={r.code}
              type="button"
              title={r.label}
              aria-label={r.label}
              onClick={() => {
                setOpen(false);
                onPick(r.code);
              }}
            >
              {r.emoji}
            </button>
          ))}
        </span>
      )}
    </span>
  );
}

export interface ChatLineProps {
  record: ChatRecord;
  /** Current players' names, lower case, one a line: a string so an unchanged list compares equal. */
  names: string;
  /** Every name seen in the players list while this view has been up, the same way. */
  seen: string;
  ownName: string;
  own: number | null;
  active: boolean;
  reactions: Readonly<Record<string, readonly string[]>>;
  onDraw?: (id: number) => void;
}

/** One chat line, drawn again only when its own inputs change. */
export const ModernChatLine = memo(function ModernChatLine({ record, names, seen, ownName, own, active, reactions, onDraw }: ChatLineProps) {
  onDraw?.(record.id);
  const { sendChat } = useServices();
  const current = useMemo(() => namesOf(names), [names]);
  const seenNames = useMemo(() => namesOf(seen), [seen]);
  const rawName = typeof record.name === 'string' ? record.name : undefined;
  const irc = rawName !== undefined && rawName.startsWith(IRC_PREFIX);
  const shownName = irc ? rawName!.slice(IRC_PREFIX.length).trim() : rawName?.trim();
  const hasChannel = record.channel !== undefined && record.channel !== null;
  const lowerName = shownName?.toLowerCase() ?? '';
  const keepsSpeaker =
    shownName !== undefined &&
    (irc || (!shownName.startsWith('*') && hasChannel) || record.announcement !== undefined || current.has(lowerName) || seenNames.has(lowerName));
  const whole = record.raw ?? (rawName !== undefined ? `${rawName}: ${record.text}` : record.text);
  let text = keepsSpeaker ? record.text : whole;
  // Text the realm quotes whole is meant literally: shown without its backquotes, not as Markdown.
  const quoted = /^`([^`]*)`$/.exec(text.trim());
  if (quoted) text = quoted[1];
  const emote = record.announcement === undefined ? parseEmote(whole, current) : null;
  const speaker = keepsSpeaker && !emote ? shownName! : null;
  const key = messageKey(rawName ?? '', record.text);
  const bySomeoneElse = (speaker ?? emote?.name ?? '').replace(/^\*/, '') !== ownName;
  const mention = ownName !== '' && bySomeoneElse && isMention(text, ownName);
  const kind = record.announcement;
  const classes = ['chat-line'];
  if (mention) classes.push('chat-line-mention');
  if (kind) classes.push('chat-line-announce', `chat-kind-${kind}`);
  if (!kind && !speaker && !emote) classes.push('chat-line-notice');
  const reactable = active && !irc && (speaker !== null || emote !== null);
  const reactionsShown = irc ? [] : REACTIONS.filter((r) => (reactions[r.code]?.length ?? 0) > 0);
  return (
    <div className={classes.join(' ')}>
      {kind && <div className="chat-kind-title">{kindTitle(kind)}</div>}
      {emote ? (
        <div className="chat-emote">
          *{emote.name} {emote.rest} {hasChannel && <ChannelBadge channel={record.channel} own={own} />}
        </div>
      ) : (
        <>
          {speaker !== null && (
            <div className="chat-speaker-row">
              <span className="chat-speaker">{speaker}</span>
              {irc ? (
                <span className="irc-badge" title={`On ${IRC_NETWORK} IRC, in #Talvane`}>
                  IRC
                </span>
              ) : (
                !kind && <ChannelBadge channel={hasChannel ? record.channel : own} own={own} />
              )}
              {!kind && !irc && <PlayerMenu name={speaker} />}
            </div>
          )}
          <div className="chat-text">{quoted ? text : <ChatText text={text} />}</div>
        </>
      )}
      {reactionsShown.length > 0 && (
        <div className="chat-reactions">
          {reactionsShown.map((r) => (
            <button key={r.code} type="button" className="chat-reaction" title={reactions[r.code].join(', ')} onClick={() => sendChat(`/react ${key} ${r.code}`)}>
              {r.emoji} {reactions[r.code].length}
            </button>
          ))}
        </div>
      )}
      {reactable && <ReactPanel onPick={(code) => sendChat(`/react ${key} ${code}`)} />}
    </div>
  );
});

const KIND_TITLES: Record<string, string> = {
  staff: 'Staff announcement',
  valar: 'Valar proclamation',
  deed: 'Deed earned',
  grail: 'Grail triumph',
  project: 'Staff projection',
  proclaim: 'Staff Proclamation',
  king: 'The Crown',
  steward: 'The Steward',
  council: 'Council of the Wise',
};
const kindTitle = (kind: string) => KIND_TITLES[kind] ?? kind;

// The chat rows are taller than a story line; a following list draws enough of them to fill it.
const CHAT_ROW = 22;

/** The records in runs, each run's list the same object as before while its records are. */
function useChunks(records: readonly ChatRecord[]): readonly ChatChunkRun[] {
  const previous = useRef<{ records: readonly ChatRecord[]; chunks: readonly ChatChunkRun[] }>({ records: [], chunks: [] });
  if (previous.current.records !== records) previous.current = { records, chunks: chunkRecords(records, previous.current.chunks) };
  return previous.current.chunks;
}

// The realm's key of a record, worked out once: a run draws again with every reaction.
const recordKeys = new WeakMap<ChatRecord, string>();
function recordKey(record: ChatRecord): string {
  let key = recordKeys.get(record);
  if (key === undefined) {
    key = messageKey(record.name ?? '', record.text);
    recordKeys.set(record, key);
  }
  return key;
}

interface ChatChunkProps extends Omit<ChatLineProps, 'record' | 'reactions'> {
  records: readonly ChatRecord[];
  reactions: Reactions;
}

const ChatChunk = memo(function ChatChunk({ records, reactions, ...line }: ChatChunkProps) {
  return (
    <div className="chat-chunk">
      {records.map((record) => (
        <ModernChatLine key={record.id} record={record} reactions={reactions[recordKey(record)] ?? NO_REACTIONS} {...line} />
      ))}
    </div>
  );
});

/** Names seen while this view is up: a player who leaves still speaks as a player. */
function useSeenNames(names: string): string {
  const seen = useRef<Set<string>>(new Set());
  const joined = useRef('');
  let grew = false;
  for (const n of namesOf(names)) {
    if (!seen.current.has(n)) {
      seen.current.add(n);
      grew = true;
    }
  }
  if (grew) joined.current = [...seen.current].join('\n');
  return joined.current;
}

/** The modern chat: lines newest at the bottom, and the field while in the realm. */
export function ModernChatBody({ onDraw }: { onDraw?: (id: number) => void } = {}) {
  useMentionsSeen();
  useEffect(preloadChatText, []);
  const messages = useFrameSelector(selectMessages);
  const active = useSelector(selectActive);
  const reactions = useSelector(selectReactions);
  const players = useSelector(selectPlayers);
  const ownNameValue = useSelector(selectOwnName);
  const ownName = typeof ownNameValue === 'string' ? ownNameValue : '';
  const names = useMemo(() => joinNames(players), [players]);
  const seen = useSeenNames(names);
  const own = useMemo(() => ownChannel(players, ownName), [players, ownName]);
  const list = useRef<HTMLDivElement>(null);
  const { away, goToEnd, following, followRows } = useStickToBottom(list, { shortestRow: CHAT_ROW });
  const chunks = useChunks(rowsToDraw(messages, following, followRows));
  return (
    <div className="modern-chat-body">
      <div className={`chat-list${following ? '' : ' story-reading'}`} ref={list} role="log" aria-label="Chat messages">
        <div className="chat-list-spacer" />
        {chunks.map((chunk) => (
          <ChatChunk
            key={chunk.key}
            records={chunk.records}
            names={names}
            seen={seen}
            ownName={ownName}
            own={own}
            active={active}
            reactions={reactions}
            onDraw={onDraw}
          />
        ))}
        <NewMessagesButton visible={away} onClick={goToEnd} />
      </div>
      {active && <ModernChatInput />}
    </div>
  );
}

function ModernChatInput() {
  const field = useChatField();
  return (
    <div className="modern-chat-input">
      <NameSuggestions field={field} look="modern" />
      <div className="modern-chat-row">
        <input
          ref={field.input}
          className="modern-chat-field"
          placeholder="Say something…"
          maxLength={CHAT_FIELD_LENGTH}
          aria-label="Chat"
          value={field.text}
          onChange={(e) => field.setText(e.target.value)}
          onKeyDown={(e) => {
            if (field.completeOnTab(e)) return;
            if (e.key === 'Enter') {
              e.preventDefault();
              field.send();
            }
          }}
        />
        <button type="button" className="modern-btn modern-chat-send" disabled={field.text.trim() === ''} onClick={field.send}>
          Send
        </button>
      </div>
    </div>
  );
}
