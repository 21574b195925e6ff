import { useSelector } from 'react-redux';
import { realmOf, type ClientState } from '../../state/index.ts';
import { LegacyButtons, LegacyCompass } from '../controls/LegacyControls.tsx';
import { useServices } from '../kit/services.tsx';
import { LegacyStoryPane } from '../story/StoryPanes.tsx';
import { CornerButtons } from '../corner-buttons.tsx';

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
      {testBanner && (
        <div className="test-realm-banner" role="status">
          Connected to the Test realm
        </div>
      )}
      <div className="legacy-stats" aria-label="Statistics">
        <div className="legacy-icons">
          <CornerButtons look="legacy" />
        </div>
      </div>
      <div className="explore-container">
        <div className="explore-left-container">
          <LegacyStoryPane />
          <LegacyButtons />
          <div className="legacy-chat" aria-label="Chat" />
        </div>
        <div className="explore-right-container">
          <div className="legacy-players" aria-label="Players" />
          <LegacyCompass />
        </div>
      </div>
    </div>
  );
}
