import { useSelector } from 'react-redux';
import { QuestionClaim } from '../../realm/QuestionClaim.tsx';
import { useServices, type QuestionClaimer } from '../kit/services.tsx';
import { ACCOUNT_NAME_QUESTION } from '../../accounts/index.ts';
import { AccountNameDialog } from '../../accounts/views.ts';
import { ConnectionFailedDialog, ErrorDialog, FarewellDialog, UpdateAvailableDialog, UpdateRequiredDialog } from './ConnectionDialogs.tsx';
import { CoordinatesDialog, PlayerDialog, QuestionDialog } from './QuestionDialogs.tsx';
import { ConnectionDetailsSheet, ExamineTable, PlayerInfoSheet, ScoreboardDialog } from './Sheets.tsx';
import { CharacterSheetDialog } from '../character/CharacterSheet.tsx';
import { getCurrent, getMfaSetupUri, questionText, type DialogRecord } from './store-readers.ts';

/** A key per opened dialog: a new question starts with empty fields. */
export function dialogKey(dialog: DialogRecord): string {
  let data: string;
  try {
    data = JSON.stringify(dialog.data) ?? '';
  } catch {
    data = String(dialog.data);
  }
  return `${dialog.type}:${data}`;
}

function claimedElsewhere(claimers: readonly QuestionClaimer[], question: string) {
  for (const claim of claimers) {
    const drawn = claim(question);
    if (drawn !== null && drawn !== undefined) return <>{drawn}</>;
  }
  return null;
}

/** Draws the game dialog of the moment in the kit's modal look. */
export function DialogHost({ legacy = false }: { legacy?: boolean }) {
  const dialog = useSelector(getCurrent);
  const setupUri = useSelector(getMfaSetupUri);
  const { questionClaimers } = useServices();
  if (!dialog) return null;
  const key = dialogKey(dialog);
  switch (dialog.type) {
    case 'string': {
      // The realm's own views come first; they watch their slices themselves, so this host
      // redraws only when the dialog changes.
      const question = questionText(dialog.data);
      // The account-name question is the sign-in's own: no realm view may claim it.
      if (question === ACCOUNT_NAME_QUESTION) return <AccountNameDialog key={key} question={question} />;
      return (
        <QuestionClaim key={key} question={question}>
          {claimedElsewhere(questionClaimers, question) ?? <QuestionDialog key={key} kind="string" question={dialog.data} />}
        </QuestionClaim>
      );
    }
    case 'password':
      return <QuestionDialog key={key} kind="password" question={dialog.data} setupUri={setupUri} />;
    case 'player':
      return <PlayerDialog key={key} question={dialog.data} />;
    case 'coordinates':
      return <CoordinatesDialog key={key} question={dialog.data} />;
    case 'examine':
      return legacy ? <ExamineTable key={key} data={dialog.data} /> : <CharacterSheetDialog key={key} data={dialog.data} />;
    case 'scoreboard':
      return <ScoreboardDialog key={key} data={dialog.data} legacy={legacy} />;
    case 'playerInfo':
      return <PlayerInfoSheet key={key} data={dialog.data} />;
    case 'connectionDetails':
      return <ConnectionDetailsSheet key={key} data={dialog.data} />;
    case 'connectionFailed':
      return <ConnectionFailedDialog />;
    case 'connectionClosed':
      return <FarewellDialog />;
    case 'error':
      return <ErrorDialog key={key} message={dialog.data} />;
    case 'updateRequired':
      return <UpdateRequiredDialog />;
    case 'updateAvailable':
      return <UpdateAvailableDialog />;
    default:
      return null;
  }
}
