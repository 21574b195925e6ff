import { useState } from 'react';
import { useSelector, useStore } from 'react-redux';
import { ActionType, type ClientState } from '../../state/index.ts';
import { RealmModal, selectGameOver } from '../overlay.tsx';
import { EmblemIcon } from './EmblemIcon.tsx';
import { emblemColours } from './emblems.ts';
import { useCardPalette } from './palette.ts';
import { readDeath } from './readers.ts';
import { SHARE_TIP, useShareCard } from './ShareButton.tsx';

/** The death card's extra: the listed parts, and an epitaph when there are two parts or more. */
export function deathParts(extra: string): { listed: string[]; epitaph: string | null } {
  const parts = extra
    .split('~')
    .map((part) => part.trim())
    .filter((part) => part !== '');
  if (parts.length >= 2) return { listed: parts.slice(0, -1), epitaph: parts[parts.length - 1] };
  return { listed: parts, epitaph: null };
}

const selectDeath = (s: ClientState) => s.storyCard.death;

export function DeathCard() {
  const card = readDeath(useSelector(selectDeath));
  const gameOver = useSelector(selectGameOver);
  const store = useStore<ClientState>();
  const palette = useCardPalette();
  const share = useShareCard();
  const [sharedId, setSharedId] = useState<number | null>(null);
  if (!card || gameOver) return null;
  const { accent, glow } = emblemColours('death', palette);
  const close = () => store.dispatch({ type: ActionType.STORY_CARD_DEATH });
  const { listed, epitaph } = deathParts(card.extra);
  const shared = card.shared === true || sharedId === card.id;
  return (
    <RealmModal
      label={card.title || 'Death'}
      className="death-card"
      backdrop="rgb(var(--p-shadow-rgb) / .8)"
      onEscape={close}
      onBackdrop={close}
      style={{ background: `radial-gradient(circle at 50% 0%, ${glow}, var(--p-card-end) 80%)` }}
    >
      {card.title && (
        <div className="realm-title" style={{ color: accent }}>
          {card.title}
        </div>
      )}
      <EmblemIcon emblem="death" colour={accent} size={64} />
      {card.sub && <p className="death-sub">{card.sub}</p>}
      {listed.length > 0 && (
        <div className="death-listed">
          {listed.map((part, i) => (
            <div key={i}>{part}</div>
          ))}
        </div>
      )}
      {epitaph && <p className="death-epitaph">{epitaph}</p>}
      <div className="realm-footer">
        {card.share && (
          <button
            type="button"
            className="realm-button outlined"
            style={{ color: accent }}
            title={shared ? undefined : SHARE_TIP}
            disabled={shared}
            onClick={() => {
              share(card.id);
              setSharedId(card.id);
            }}
          >
            {shared ? 'Shared' : 'Share'}
          </button>
        )}
        <button type="button" className="realm-button death-continue" data-autofocus onClick={close}>
          Continue
        </button>
      </div>
    </RealmModal>
  );
}
