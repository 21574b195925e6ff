import { useSelector } from 'react-redux';
import { realmOf, type ClientState } from '../../state/index.ts';
import { LegacyButtons, LegacyCompass } from '../controls/LegacyControls.tsx';
import { useServices } from '../kit/services.tsx';
import { LegacyStoryPane } from '../story/StoryPanes.tsx';
import { StoryAnnouncer } from '../story/StoryAnnouncer.tsx';
import { CornerButtons } from '../corner-buttons.tsx';
import { LegacyChat, LegacyPlayers } from '../chat/index.ts';
import { LegacyStats } from '../character/index.ts';
import { accentedPlaceName } from '../../realm/maps/index.ts';
import { OrderBanner } from '../../realm/deeds/index.ts';

const orderBanner = (tag: string) => <OrderBanner tag={tag} />;

const selectRealm = (s: ClientState) => realmOf(s.settings);

function realmParameterIsTest(): boolean {
  try {
    return new URL(globalThis.location.href).searchParams.get('realm') === 'test';
  } catch {
    return false;
  }
}

/** The classic cream and green page. */
export function LegacyScreen() {
  const realm = useSelector(selectRealm);
  const { isStaff } = useServices();
  const testBanner = (realm === 'test' && isStaff()) || realmParameterIsTest();
  return (
    <div className="app-layout">
      <StoryAnnouncer />
      {testBanner && (
        <div className="test-realm-banner" role="status">
          Connected to the Test realm
        </div>
      )}
      <LegacyStats corner={<CornerButtons look="legacy" />} placeName={accentedPlaceName} />
      <div className="explore-container">
        <div className="explore-left-container">
          <LegacyStoryPane />
          <LegacyButtons />
          <LegacyChat />
        </div>
        <div className="explore-right-container">
          <LegacyPlayers banner={orderBanner} />
          <LegacyCompass />
        </div>
      </div>
    </div>
  );
}
