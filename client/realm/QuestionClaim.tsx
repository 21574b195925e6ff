import { useCallback, type ReactNode } from 'react';
import { useSelector, useStore } from 'react-redux';
import { useServices } from '../screen/kit/services.tsx';
import { clear, getEncounter, getRiddle, getSmoke, type ClientState } from '../state/index.ts';
import { storyCardsOn } from '../state/story/index.ts';
import { chooseClaim, typedEncounterEnd, useStillBefore } from './claims.ts';
import { TypedEncounter } from './cards/Encounters.tsx';
import { QuestionCard } from './cards/QuestionCard.tsx';
import { RiddleDialog } from './games/RiddleDialog.tsx';
import { SmokeContest, type SmokeRecord } from './games/SmokeContest.tsx';

const selectTable = (s: ClientState) => s.storyCard.bj;
const selectOpenCard = (s: ClientState) => s.storyCard.openId;
const selectCardsOn = (s: ClientState) => storyCardsOn(s.settings);

export interface QuestionClaimProps {
  question: string;
  /** The plain question dialog, drawn when none of the realm's views takes the question. */
  children: ReactNode;
}

/**
 * The realm's string question, answered by the view whose moment it is. Each claim reads its
 * own slice here, so a table going up, a card closing or a scene's grace running out redraws
 * the question without the dialog host watching any of them.
 */
export function QuestionClaim({ question, children }: QuestionClaimProps) {
  const table = useSelector(selectTable);
  const encounter = useSelector(getEncounter);
  const encounterLive = useStillBefore(typedEncounterEnd(encounter));
  const openCard = useSelector(selectOpenCard);
  const cardsOn = useSelector(selectCardsOn);
  const smoke = useSelector(getSmoke);
  const riddle = useSelector(getRiddle);
  const store = useStore<ClientState>();
  const { sendAnswer, sendCancel } = useServices();

  const answer = useCallback(
    (text: string) => {
      sendAnswer(text);
      store.dispatch(clear());
    },
    [sendAnswer, store],
  );
  const cancel = useCallback(() => {
    sendCancel();
    store.dispatch(clear());
  }, [sendCancel, store]);

  switch (chooseClaim({ question, table, encounterLive, openCard, cardsOn, smoke, riddle })) {
    case 'wager':
      // The table itself asks for the stake, in its own controls.
      return null;
    case 'encounter':
      return <TypedEncounter encounter={encounter} onAnswer={answer} />;
    case 'card':
      return <QuestionCard cardId={openCard} question={question} onAnswer={answer} onCancel={cancel} />;
    case 'smoke':
      return <SmokeContest question={question} smoke={smoke as SmokeRecord} onAnswer={answer} />;
    case 'riddle':
      return <RiddleDialog question={question} riddle={riddle as { seconds: number; at: number }} onAnswer={answer} />;
    default:
      return <>{children}</>;
  }
}
