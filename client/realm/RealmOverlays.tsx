import { useSelector } from 'react-redux';
import type { ClientState } from '../state/index.ts';
import { storyCardsOn } from '../state/story/index.ts';
import { DeathCard } from './cards/DeathCard.tsx';
import { ButtonEncounter } from './cards/Encounters.tsx';
import { CardTable } from './games/CardTable.tsx';
import { ForgeDialog } from './games/ForgeDialog.tsx';

const selectCardsOn = (s: ClientState) => storyCardsOn(s.settings);

/**
 * The realm's scenes that stand by themselves rather than answer a question: the button
 * encounters in every style; the table, the forge and the death card where story cards are
 * drawn (the other styles read them as story text).
 */
export function RealmOverlays({ modern }: { modern: boolean }) {
  const cardsOn = useSelector(selectCardsOn);
  return (
    <>
      <ButtonEncounter />
      {modern && cardsOn && (
        <>
          <CardTable />
          <ForgeDialog />
          <DeathCard />
        </>
      )}
    </>
  );
}
