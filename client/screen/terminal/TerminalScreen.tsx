// The terminal style: a full-window green or amber text terminal, played from the keyboard. Plain
// elements and its own style sheet, as every screen on the first frame.
import { StoryAnnouncer } from '../story/StoryAnnouncer.tsx';
import { useCallback, useRef } from 'react';
import { useDispatch, useSelector } from 'react-redux';
import { ActionType, ravensOpen, type ClientState } from '../../state/index.ts';
import { useActionPad } from '../kit/index.ts';
import { useServices } from '../kit/services.tsx';
import { TerminalGoalLine } from '../../realm/clock/index.ts';
import { TerminalRavensView } from '../../realm/ravens/index.ts';
import { TerminalDeedsView } from '../../realm/deeds/index.ts';
import { useTerminalColour } from './colour.ts';
import { useTerminalKeys } from './keys.ts';
import { TerminalChat } from './TerminalChat.tsx';
import { TerminalSide } from './TerminalSide.tsx';
import { TerminalStatus } from './TerminalStatus.tsx';
import { TerminalChoices, TerminalStory } from './TerminalStory.tsx';
import './terminal.css';

const selectRavensOpen = (s: ClientState) => s.ravens.open;
const selectDeedsOpen = (s: ClientState) => s.deeds.open;

export function TerminalScreen() {
  const [colour, toggleColour] = useTerminalColour();
  const ravens = useSelector(selectRavensOpen);
  const deeds = useSelector(selectDeedsOpen);
  const { sendAnswer } = useServices();
  const dispatch = useDispatch();
  // The choice line and the keys are two places with their own answer lock.
  const linePad = useActionPad(sendAnswer);
  const keysPad = useActionPad(sendAnswer);
  const root = useRef<HTMLDivElement>(null);
  const focusChat = useCallback(() => {
    const field = root.current?.querySelector<HTMLInputElement>('input.term-say-field');
    field?.focus();
    return Boolean(field);
  }, []);
  const choicesShown = !ravens && !deeds;
  useTerminalKeys(
    {
      buttons: keysPad.buttons,
      compass: keysPad.compass,
      answer: keysPad.answer,
      openRavens: () => dispatch(ravensOpen()),
      openDeeds: () => dispatch({ type: ActionType.DEEDS_OPEN }),
      focusChat,
    },
    choicesShown,
  );
  return (
    <div className={`terminal-game term-${colour}`} ref={root}>
      <StoryAnnouncer />
      <TerminalStatus />
      <div className="term-body">
        <main className="term-main" aria-label="Terminal">
          <TerminalGoalLine className="term-goal" />
          <TerminalRavensView width={100} />
          {!ravens && <TerminalDeedsView />}
          {choicesShown && (
            <>
              <TerminalStory />
              <TerminalChoices pad={linePad} />
            </>
          )}
          <TerminalChat />
        </main>
        <TerminalSide colour={colour} onColour={toggleColour} />
      </div>
    </div>
  );
}
