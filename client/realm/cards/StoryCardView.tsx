import { createContext, memo, useContext, useEffect, useMemo, useState, type ReactNode } from 'react';
import { useSelector } from 'react-redux';
import { afterFirstPaint } from '../../link/index.ts';
import { useServices } from '../../screen/kit/services.tsx';
import type { Palette } from '../../screen/kit/palettes.ts';
import type { ClientState } from '../../state/index.ts';
import { cardEmblem, classifyLine, isNotable, pictureKeys, titleAndBody, whoIsOnCard, type StoryCard } from '../../state/story/index.ts';
import { CardChips } from './CardChips.tsx';
import { EmblemIcon } from './EmblemIcon.tsx';
import { emblemColours, knownEmblem, markColour } from './emblems.ts';
import { earlierLinesLabel, FIGHT_LINES_SHOWN, levelFill, LINE_MARKS } from './fight-lines.ts';
import { useCardPalette } from './palette.ts';
import { pickPortrait, portraitAddress, preloadPortraits, watchPortraits } from './portraits.ts';
import { ShareButton } from './ShareButton.tsx';
import './cards.css';

const selectPortraitsOn = (s: ClientState) => s.settings.monsterPortraits !== false;

/** Starts the page's one portrait preload the first time the story pane shows with portraits on. */
export function usePortraitPreload(): void {
  const on = useSelector(selectPortraitsOn);
  const { siteOrigin } = useServices();
  useEffect(() => {
    if (!on || typeof fetch !== 'function') return;
    // The list is asked for once the first frame is painted: no card can show before the game
    // has started, and the game starts only after that frame.
    return afterFirstPaint(() => void preloadPortraits({ origin: siteOrigin, fetch: (url) => fetch(url), win: window }).catch(() => {}));
  }, [on, siteOrigin]);
}

function usePortraitsRedraw(active: boolean): void {
  const [, redraw] = useState(0);
  useEffect(() => (active ? watchPortraits(() => redraw((n) => n + 1)) : undefined), [active]);
}

function CardPicture({ card, emblem, accent, large, on }: { card: StoryCard; emblem: string; accent: string; large: boolean; on: boolean }) {
  const { siteOrigin } = useServices();
  const name = on ? whoIsOnCard(card) : null;
  usePortraitsRedraw(name !== null);
  if (name) {
    const prefix = `${siteOrigin}/images/monsters/`;
    const addresses = pictureKeys(name).map((key) => portraitAddress(siteOrigin, key));
    const { address, shown } = pickPortrait(addresses, (a) => a.slice(prefix.length, -'.webp'.length));
    if (address && shown) {
      return (
        <img
          className={large ? 'card-portrait-big' : 'card-portrait-small'}
          src={address}
          alt={name}
          style={{ borderColor: large ? `${accent}66` : `${accent}99`, boxShadow: large ? `0 0 22px ${accent}33` : undefined }}
        />
      );
    }
  }
  return <EmblemIcon emblem={emblem} colour={accent} size={large ? 64 : 34} />;
}

export function FightLines({ lines, palette }: { lines: readonly string[]; palette: Pick<Palette, 'light' | 'panel'> }) {
  const [all, setAll] = useState(false);
  const hidden = all ? 0 : Math.max(0, lines.length - FIGHT_LINES_SHOWN);
  return (
    <div className="fight-lines">
      {hidden > 0 && (
        <button type="button" className="fight-earlier" onClick={() => setAll(true)}>
          {earlierLinesLabel(hidden)}
        </button>
      )}
      {lines.slice(hidden).map((line, i) => {
        const cls = classifyLine(line);
        const { mark, colour } = LINE_MARKS[cls];
        const shown = colour ? markColour(colour, palette) : undefined;
        return (
          <div key={hidden + i} className={`fight-line fight-${cls}`} style={shown ? { color: shown } : undefined}>
            <span className="fight-mark">{mark}</span>
            <span className="fight-text">{line}</span>
          </div>
        );
      })}
    </div>
  );
}

export function LevelBar({ level, percent, accent }: { level: number; percent: number; accent: string }) {
  const fill = levelFill(percent);
  const shownPercent = Number.isFinite(percent) ? Math.round(percent) : 0;
  return (
    <div className="level-bar">
      <div className="level-track">
        <div className="level-fill" style={{ width: `${fill}%`, background: `linear-gradient(90deg, ${accent}99, ${accent})` }} />
      </div>
      <div className="level-words">
        <span>Level {grouped(level)}</span>
        <span>
          {shownPercent}% to {grouped(level + 1)}
        </span>
      </div>
    </div>
  );
}

// One formatter for every bar: a number's own toLocaleString makes a formatter per call, which
// some engines pay for dearly on every card drawn.
const GROUPED = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });

function grouped(value: number): string {
  return Number.isFinite(value) ? GROUPED.format(Math.trunc(value)) : '0';
}

const PULSING = new Set(['doom', 'crown', 'hoard', 'unicorn']);

/** Whether `StoryCardView` draws anything for the card. */
export function cardIsDrawn(card: StoryCard): boolean {
  const { title, body } = titleAndBody(card);
  return !(!title && body.length === 0 && card.chips.length === 0);
}

/**
 * The least height, in pixels, the pane gives the card: its picture (the emblem at its smallest)
 * and its padding, as cards.css lays them out. A list that draws only enough rows to fill itself
 * counts on this never being more than the card takes.
 */
export function leastCardHeight(card: StoryCard): number {
  if (!cardIsDrawn(card)) return 0;
  return isNotable(card) ? 64 + 2 * 16 : 34 + 2 * 7;
}

/** What every card of a story is drawn with. */
interface CardLook {
  readonly palette: Palette;
  readonly portraitsOn: boolean;
}

const CardLookContext = createContext<CardLook | null>(null);

function useOwnCardLook(): CardLook {
  const palette = useCardPalette();
  const portraitsOn = useSelector(selectPortraitsOn);
  return useMemo(() => ({ palette, portraitsOn }), [palette, portraitsOn]);
}

/**
 * Reads the look of the cards inside it once for all of them. A card that read it itself would
 * hear from the store at every batch of story, hundreds of cards at once when the story is
 * scrolled back, even behind the tray where nothing is drawn.
 */
export function StoryCardLook({ children }: { children: ReactNode }) {
  const look = useOwnCardLook();
  return <CardLookContext.Provider value={look}>{children}</CardLookContext.Provider>;
}

function CardWithOwnLook({ card }: { card: StoryCard }) {
  return <CardFace card={card} look={useOwnCardLook()} />;
}

/** A story card in the modern pane: large for a notable one, a row for the rest, nothing when empty. */
export const StoryCardView = memo(function StoryCardView({ card }: { card: StoryCard }) {
  const look = useContext(CardLookContext);
  return look ? <CardFace card={card} look={look} /> : <CardWithOwnLook card={card} />;
});

function CardFace({ card, look }: { card: StoryCard; look: CardLook }) {
  const { palette, portraitsOn } = look;
  const { title, body } = titleAndBody(card);
  if (!cardIsDrawn(card)) return null;
  const emblem = knownEmblem(cardEmblem(card));
  const { accent, glow } = emblemColours(emblem, palette);
  const large = isNotable(card);
  const victoryBar =
    card.kind === 'victory' || emblem === 'victory'
      ? typeof card.level === 'number' && typeof card.percent === 'number' && Number.isFinite(card.level)
        ? { level: card.level, percent: card.percent }
        : null
      : null;
  const share = card.share ? <ShareButton id={card.id} shared={card.shared === true} colour={accent} /> : null;
  if (large) {
    return (
      <div
        className={`story-card card-big card-${emblem}${PULSING.has(emblem) ? ' card-pulse' : ''}`}
        style={{
          background: `radial-gradient(circle at 50% 0%, ${glow}, var(--p-card-end) 80%)`,
          borderColor: `${accent}66`,
          ['--card-accent' as string]: accent,
        }}
      >
        <CardPicture card={card} emblem={emblem} accent={accent} large on={portraitsOn} />
        {title && (
          <div className="card-title" style={{ color: accent }}>
            {title}
          </div>
        )}
        {card.sub && <div className="card-sub">{card.sub}</div>}
        {emblem === 'boss' && card.extra && (
          <span className="card-tag" style={{ borderColor: accent, color: accent }}>
            {card.extra}
          </span>
        )}
        {body.map((line, i) => (
          <div key={i} className={i === 0 ? 'card-body card-first' : 'card-body'}>
            {line.trimStart()}
          </div>
        ))}
        {card.chips.length > 0 && <CardChips cardId={card.id} chips={card.chips} palette={palette} />}
        {victoryBar && <LevelBar level={victoryBar.level} percent={victoryBar.percent} accent={accent} />}
        {share}
      </div>
    );
  }
  return (
    <div
      className={`story-card card-small card-${emblem}`}
      style={{ background: `linear-gradient(90deg, ${glow}ed, var(--p-card-fade))`, borderLeftColor: accent, ['--card-accent' as string]: accent }}
    >
      <CardPicture card={card} emblem={emblem} accent={accent} large={false} on={portraitsOn} />
      <div className="card-small-main">
        <div className="card-small-head">
          {title && (
            <span className="card-small-title" style={{ color: accent }}>
              {title}
            </span>
          )}
          {card.sub && <span className="card-small-sub">{card.sub}</span>}
          {(card.kind === 'monster' || card.kind === 'boss' || emblem === 'monster' || emblem === 'boss') && card.extra && (
            <span className="card-tag" style={{ borderColor: accent, color: accent }}>
              {card.extra}
            </span>
          )}
        </div>
        {card.kind === 'fight' ? (
          <FightLines lines={body} palette={palette} />
        ) : (
          body.map((line, i) => (
            <div key={i} className="card-small-line">
              {line.trimStart()}
            </div>
          ))
        )}
        {card.chips.length > 0 && <CardChips cardId={card.id} chips={card.chips} palette={palette} />}
        {victoryBar && <LevelBar level={victoryBar.level} percent={victoryBar.percent} accent={accent} />}
        {share && <div className="card-share-row">{share}</div>}
      </div>
    </div>
  );
}
