import { useActionPad } from '../kit/index.ts';
import { useAnswerKeys } from '../controls/answer-keys.ts';
import { useServices } from '../kit/services.tsx';
import { JavaButtons, JavaCompass } from '../controls/JavaControls.tsx';
import { JavaStoryPane } from '../story/StoryPanes.tsx';
import { StoryAnnouncer } from '../story/StoryAnnouncer.tsx';
import { JavaChat, JavaList } from '../chat/index.ts';
import { CornerButtons } from '../corner-buttons.tsx';
import { JavaStatus } from '../character/index.ts';
import { accentedPlaceName } from '../../realm/maps/index.ts';

/** Asks for the full realm map; the maps feature's dialog in the late layer listens for it. */
export function openFullMap(): void {
  window.dispatchEvent(new CustomEvent('talvane-full-map'));
}

// The applet's icon row: the corner buttons, with the map between weather and version changes.
function JavaIcons() {
  return (
    <CornerButtons
      look="java"
      map={
        <button type="button" title="Map" aria-label="Map" onClick={openFullMap}>
          🗺️
        </button>
      }
    />
  );
}

/** The grid in the look of an old desktop applet. */
export function JavaScreen() {
  // One lock per place: a key press does not swallow a click on the compass, nor the reverse.
  const { sendAnswer } = useServices();
  const pad = useActionPad(sendAnswer);
  const compassPad = useActionPad(sendAnswer);
  const keysPad = useActionPad(sendAnswer);
  useAnswerKeys(keysPad);
  return (
    <div className="tj">
      <StoryAnnouncer />
      <JavaStatus placeName={accentedPlaceName} />
      <div className="tj-story-cell">
        <JavaStoryPane />
      </div>
      <div className="tj-buttons-cell">
        <JavaButtons buttons={pad.buttons} answer={pad.answer} />
      </div>
      <JavaChat icons={<JavaIcons />} />
      <div className="tj-right">
        <JavaList />
        <JavaCompass compass={compassPad.compass} answer={compassPad.answer} />
      </div>
    </div>
  );
}
