import { useMemo, useState } from 'react';
import { useSelector } from 'react-redux';
import type { ClientState } from '../../state/index.ts';
import { cardEntryHead, readCardEntry, type StoryCard } from '../../state/story/index.ts';
import { RealmModal } from '../overlay.tsx';
import { CardChips } from './CardChips.tsx';
import { EmblemIcon } from './EmblemIcon.tsx';
import { emblemColours, knownEmblem } from './emblems.ts';
import { useCardPalette } from './palette.ts';

/** The entry of card `id` as the story holds it now, newest first, or null when it has gone. */
export function findCardEntry(story: readonly string[], id: unknown): string | null {
  if (typeof id !== 'number' || !Number.isFinite(id)) return null;
  const head = cardEntryHead(id);
  for (let i = story.length - 1; i >= 0; i--) {
    const entry = story[i];
    if (typeof entry === 'string' && entry.startsWith(head)) return entry;
  }
  return null;
}

export interface QuestionCardProps {
  cardId: unknown;
  question: string;
  onAnswer(answer: string): void;
  onCancel(): void;
}

/** The realm's question asked over the card it belongs to (a toll, a bargain, a wager). */
export function QuestionCard({ cardId, question, onAnswer, onCancel }: QuestionCardProps) {
  // The entry, not the record: a string compares equal across actions, so only the card's own
  // changes redraw the question.
  const entry = useSelector((s: ClientState) => findCardEntry(s.messages, cardId));
  const card: StoryCard | null = useMemo(() => (entry ? readCardEntry(entry) : null), [entry]);
  const palette = useCardPalette();
  const emblem = knownEmblem(card?.emblem);
  const { accent, glow } = emblemColours(emblem, palette);
  const [text, setText] = useState('');
  const lines = card?.lines ?? [];
  return (
    <RealmModal
      label={card?.title || 'Question'}
      className={`question-card card-${emblem}`}
      backdrop="rgb(var(--p-shadow-rgb) / .7)"
      style={{ background: `radial-gradient(circle at 50% 0%, ${glow}, var(--p-card-end) 80%)`, borderColor: `${accent}55` }}
    >
      {card?.title ? (
        <div className="realm-title question-card-title" style={{ color: accent }}>
          {card.title}
        </div>
      ) : null}
      <EmblemIcon emblem={emblem} colour={accent} size={56} />
      {lines.map((line, i) => (
        <p key={i} className={`question-card-line${i === lines.length - 1 ? ' last' : ''}${line.includes('eyes your purse') ? ' aside' : ''}`}>
          {line.trimStart()}
        </p>
      ))}
      <p className="question-card-question">{question}</p>
      {card && card.chips.length > 0 ? <CardChips cardId={card.id} chips={card.chips} palette={palette} /> : null}
      <input
        className="realm-field"
        aria-label={question || 'Your answer'}
        value={text}
        onChange={(event) => setText(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter') {
            event.preventDefault();
            onAnswer(text);
          }
        }}
      />
      <div className="realm-footer">
        <button type="button" className="realm-button outlined" style={{ color: accent, borderColor: accent }} onClick={onCancel}>
          Walk on
        </button>
        <button type="button" className="realm-button" style={{ background: accent, borderColor: accent, color: '#141210' }} onClick={() => onAnswer(text)}>
          Answer
        </button>
      </div>
    </RealmModal>
  );
}
