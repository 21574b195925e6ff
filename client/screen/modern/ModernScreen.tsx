import { useMemo, useState, type ReactNode } from 'react';
import { useSelector } from 'react-redux';
import type { ClientState } from '../../state/index.ts';
import { Panel, useActionPad, type ActionPad } from '../kit/index.ts';
import { useLayoutMode, type LayoutMode } from '../layout-mode.ts';
import { useAnswerKeys } from '../controls/answer-keys.ts';
import { useServices } from '../kit/services.tsx';
import { ModernButtons, ModernCompass } from '../controls/ModernControls.tsx';
import { ModernStoryPane } from '../story/StoryPanes.tsx';
import { StoryAnnouncer } from '../story/StoryAnnouncer.tsx';
import { CornerButtons } from '../corner-buttons.tsx';
import { ModernChatBody, ModernPlayersBody, type BannerSlot } from '../chat/index.ts';
import { HeroBody, TreasureBody, type PlaceNamer } from '../character/index.ts';
import { accentedPlaceName, MapPanel, openFullMap } from '../../realm/maps/index.ts';
import { RealmClockPill, RealmGoalBar } from '../../realm/clock/index.ts';
import { OrderBanner } from '../../realm/deeds/index.ts';

export type PhoneTab = 'adventure' | 'chat' | 'hero' | 'players';

const PHONE_TABS: readonly { tab: PhoneTab; label: string; icon: string }[] = [
  { tab: 'adventure', label: 'Adventure', icon: 'ra-wooden-sign' },
  { tab: 'chat', label: 'Chat', icon: 'ra-speech-bubbles' },
  { tab: 'hero', label: 'Hero', icon: 'ra-player' },
  { tab: 'players', label: 'Players', icon: 'ra-castle-emblem' },
];

const selectLocation = (s: ClientState) => s.character.location;
const selectPlayers = (s: ClientState) => s.players;
const selectMentions = (s: ClientState) => s.chat.mentionsUnread;

function useStoryTitle(): string {
  const location = useSelector(selectLocation);
  return typeof location === 'string' && location.trim() !== '' ? accentedPlaceName(location.trim()) : 'The Realm';
}

function usePlayerCount(): number {
  const players = useSelector(selectPlayers);
  return useMemo(() => new Set(players.map((p) => p.name)).size, [players]);
}

/** The five corner buttons' place: ravens, deeds, weather, version changes, settings. */
export function CornerIcons({ children }: { children?: ReactNode }) {
  return (
    <div className="modern-corner" role="toolbar" aria-label="Corner">
      {children ?? <CornerButtons look="modern" />}
    </div>
  );
}

// The orders' banners are wired in here when they land; until then a tag stands alone.
const orderBanner: BannerSlot = (tag) => <OrderBanner tag={tag} />;

// The maps' accented place names are wired in here when they land; until then the name as sent.
const placeName: PlaceNamer = accentedPlaceName;

function HeroPanel({ compact = false }: { compact?: boolean }) {
  if (compact) {
    return (
      <Panel label="Hero" className="modern-hero modern-hero-compact">
        <HeroBody compact corner={<CornerIcons />} placeName={placeName} />
      </Panel>
    );
  }
  return (
    <Panel title="Hero" icon="ra-player" className="modern-hero">
      <HeroBody placeName={placeName} />
    </Panel>
  );
}

function TreasurePanel() {
  return (
    <Panel title="Treasure" icon="ra-ammo-bag" className="modern-treasure">
      <TreasureBody />
    </Panel>
  );
}

function ChatPanel({ fill = false }: { fill?: boolean }) {
  return (
    <Panel title="Chat" icon="ra-speech-bubbles" className={fill ? 'modern-chat modern-fill' : 'modern-chat'}>
      <ModernChatBody />
    </Panel>
  );
}

function PlayersPanel({ fill = false }: { fill?: boolean }) {
  const count = usePlayerCount();
  return (
    <Panel title={`In the Realm (${count})`} icon="ra-castle-emblem" className={fill ? 'modern-players modern-fill' : 'modern-players'}>
      <ModernPlayersBody banner={orderBanner} />
    </Panel>
  );
}

function MovePanel({ pad }: { pad: ActionPad }) {
  return (
    <Panel title="Move" icon="ra-footprint" className="modern-move">
      <ModernCompass compass={pad.compass} answer={pad.answer} />
    </Panel>
  );
}

interface StoryPanelProps {
  floating: boolean;
  movementShown: boolean;
  onToggleMovement: () => void;
  compass: boolean;
  /** The phone and narrow layouts show the clock small, opened by a tap. */
  compactClock?: boolean;
  /** The landscape phone has no room for the goal bar. */
  goalBar?: boolean;
}

function StoryPanel({ floating, movementShown, onToggleMovement, compass, compactClock = false, goalBar = true }: StoryPanelProps) {
  const title = useStoryTitle();
  return (
    <Panel title={title} icon="ra-scroll-unfurled" className="modern-story" right={<RealmClockPill compact={compactClock} />}>
      {goalBar && <RealmGoalBar />}
      <ModernStoryPane roomForButtons={floating} />
      {floating && (
        <button type="button" className="modern-float modern-float-map" aria-label="Show the realm map" title="Realm map" onClick={openFullMap}>
          🗺
        </button>
      )}
      {floating && (
        <button
          type="button"
          className={`modern-float modern-float-move${compass ? ' modern-float-on' : ''}`}
          aria-label="Show movement"
          aria-pressed={movementShown}
          onClick={onToggleMovement}
        >
          {movementShown ? '✕' : <i className="ra ra-compass" aria-hidden="true" />}
        </button>
      )}
    </Panel>
  );
}

function PhoneTabBar({ tab, onTab, mentions }: { tab: PhoneTab; onTab: (tab: PhoneTab) => void; mentions: number }) {
  return (
    <nav className="modern-tabbar" aria-label="Screens">
      {PHONE_TABS.map((t) => (
        <button
          key={t.tab}
          type="button"
          className={`modern-tab${tab === t.tab ? ' modern-tab-active' : ''}`}
          aria-current={tab === t.tab ? 'page' : undefined}
          onClick={() => onTab(t.tab)}
        >
          <i className={`ra ${t.icon}`} aria-hidden="true" />
          <span className="modern-tab-label">
            {t.label}
            {t.tab === 'chat' && tab !== 'chat' && mentions > 0 && (
              <span className="modern-badge" title="Someone mentioned you" aria-label={`${mentions} new mention${mentions === 1 ? '' : 's'}`}>
                @
              </span>
            )}
          </span>
        </button>
      ))}
    </nav>
  );
}

/** The modern screen: panels on the palette, in four layouts by window size. */
export function ModernScreen(props: { mode?: LayoutMode } = {}) {
  // Outside the layouts: a change of layout or tab does not start the announcements afresh.
  return (
    <>
      <StoryAnnouncer />
      <ModernLayout {...props} />
    </>
  );
}

function ModernLayout({ mode: forcedMode }: { mode?: LayoutMode } = {}) {
  const measured = useLayoutMode();
  const mode = forcedMode ?? measured;
  const [tab, setTab] = useState<PhoneTab>('adventure');
  const [movementShown, setMovementShown] = useState(false);
  const mentions = useSelector(selectMentions);
  // One lock per place: a key press does not swallow a click on the compass, nor the reverse.
  const { sendAnswer } = useServices();
  const pad = useActionPad(sendAnswer);
  const compassPad = useActionPad(sendAnswer);
  const keysPad = useActionPad(sendAnswer);
  const toggleMovement = () => setMovementShown((shown) => !shown);
  const buttonsOnScreen = mode !== 'phone' || tab === 'adventure';
  useAnswerKeys(keysPad, buttonsOnScreen);

  const buttons = <ModernButtons buttons={pad.buttons} answer={pad.answer} />;

  if (mode === 'wide') {
    return (
      <div className="modern-game modern-wide">
        <div className="modern-col modern-col-left">
          <HeroPanel />
          <TreasurePanel />
        </div>
        <div className="modern-col modern-col-middle">
          <StoryPanel floating={false} movementShown={false} onToggleMovement={toggleMovement} compass={pad.compass} />
          {buttons}
          <ChatPanel />
        </div>
        <div className="modern-col modern-col-right">
          <PlayersPanel />
          <MapPanel move={<ModernCompass compass={compassPad.compass} answer={compassPad.answer} />} />
          <CornerIcons />
        </div>
      </div>
    );
  }

  if (mode === 'narrow') {
    return (
      <div className="modern-game modern-narrow">
        <div className="modern-col modern-col-left">
          <HeroPanel />
          <TreasurePanel />
          <PlayersPanel />
          <CornerIcons />
        </div>
        <div className="modern-col modern-col-main">
          <StoryPanel floating movementShown={movementShown} onToggleMovement={toggleMovement} compass={pad.compass} compactClock />
          {movementShown && <MovePanel pad={compassPad} />}
          {buttons}
          <ChatPanel />
        </div>
      </div>
    );
  }

  const tabContent = (landscape: boolean) => {
    switch (tab) {
      case 'chat':
        return <ChatPanel fill />;
      case 'hero':
        return (
          <>
            <HeroPanel />
            <TreasurePanel />
          </>
        );
      case 'players':
        return <PlayersPanel fill />;
      default:
        return landscape ? (
          <StoryPanel floating={false} movementShown={movementShown} onToggleMovement={toggleMovement} compass={pad.compass} compactClock goalBar={false} />
        ) : (
          <>
            <div className="modern-hero-row">
              <HeroPanel compact />
            </div>
            <StoryPanel floating movementShown={movementShown} onToggleMovement={toggleMovement} compass={pad.compass} compactClock />
            {movementShown && <ModernCompass compass={compassPad.compass} answer={compassPad.answer} />}
            {buttons}
          </>
        );
    }
  };

  if (mode === 'phoneLandscape') {
    return (
      <div className="modern-game modern-phone modern-landscape">
        <div className="modern-col modern-col-main">{tabContent(true)}</div>
        <div className="modern-col modern-col-side">
          <div className="modern-hero-row">
            <HeroPanel compact />
          </div>
          {movementShown && <ModernCompass compass={compassPad.compass} answer={compassPad.answer} />}
          {buttons}
          <div className="modern-round-row">
            <button
              type="button"
              className={`modern-round${pad.compass ? ' modern-float-on' : ''}`}
              aria-label="Show movement"
              aria-pressed={movementShown}
              onClick={toggleMovement}
            >
              {movementShown ? (
                '✕ Move'
              ) : (
                <>
                  <i className="ra ra-compass" aria-hidden="true" /> Move
                </>
              )}
            </button>
            <button type="button" className="modern-round" aria-label="Show the realm map" onClick={openFullMap}>
              🗺 Map
            </button>
          </div>
          <PhoneTabBar tab={tab} onTab={setTab} mentions={mentions} />
        </div>
      </div>
    );
  }

  return (
    <div className="modern-game modern-phone">
      <div className="modern-col modern-col-main">{tabContent(false)}</div>
      <PhoneTabBar tab={tab} onTab={setTab} mentions={mentions} />
    </div>
  );
}
