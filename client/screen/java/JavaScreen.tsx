import { useActionPad } from '../kit/index.ts';
import { useAnswerKeys } from '../controls/answer-keys.ts';
import { useServices } from '../kit/services.tsx';
import { JavaButtons, JavaCompass } from '../controls/JavaControls.tsx';
import { JavaStoryPane } from '../story/StoryPanes.tsx';
import { CornerButtons } from '../corner-buttons.tsx';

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
      <div className="tj-status" aria-label="Status" />
      <div className="tj-story-cell">
        <JavaStoryPane />
      </div>
      <div className="tj-buttons-cell">
        <JavaButtons buttons={pad.buttons} answer={pad.answer} />
      </div>
      <div className="tj-chat tj-text" aria-label="Chat">
        <div className="tj-icons">
          <CornerButtons look="java" />
        </div>
      </div>
      <div className="tj-right">
        <div className="tj-players tj-text" aria-label="Players" />
        <JavaCompass compass={compassPad.compass} answer={compassPad.answer} />
      </div>
    </div>
  );
}
