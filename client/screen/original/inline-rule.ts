// Which of the realm's questions the original screen asks in its own text lines, and which it
// leaves to the dialogs. The dialog layer reads the same rule, so a question is never asked twice.
import { useSelector } from 'react-redux';
import { ACCOUNT_NAME_QUESTION } from '../../accounts/saved-names.ts';
import { isGameRunning, typedEncounterEnd, useStillBefore } from '../../realm/claims.ts';
import type { ClientState } from '../../state/index.ts';
import { questionText } from '../dialogs/store-readers.ts';

export type InlineKind = 'string' | 'password' | 'player' | 'coordinates';

export interface InlineRuleInput {
  type: string | undefined;
  data: unknown;
  /** A two-factor set-up address came with the question. */
  setupUri: unknown;
  riddle: unknown;
  smoke: unknown;
  /** A typed encounter is within its time and grace. */
  encounterLive: boolean;
}

/** The kind of in-line question to ask, or null when a dialog (or nothing) answers. */
export function inlinePromptKind(input: InlineRuleInput): InlineKind | null {
  switch (input.type) {
    case 'string':
      // The sign-in's own question, and the realm's timed views, keep their own windows.
      if (questionText(input.data) === ACCOUNT_NAME_QUESTION) return null;
      if (isGameRunning(input.riddle) || isGameRunning(input.smoke) || input.encounterLive) return null;
      return 'string';
    case 'password':
      // The set-up code is a picture: only the dialog can show it.
      return typeof input.setupUri === 'string' && input.setupUri !== '' ? null : 'password';
    case 'player':
    case 'coordinates':
      return input.type;
    default:
      return null;
  }
}

const selectType = (s: ClientState) => s.dialog.type;
const selectData = (s: ClientState) => s.dialog.data;
const selectSetup = (s: ClientState) => s.dialog.mfaSetupUri;
const selectRiddle = (s: ClientState) => s.dialog.riddle;
const selectSmoke = (s: ClientState) => s.dialog.smoke;
const selectEncounter = (s: ClientState) => s.dialog.encounter;

/** The in-line question of the moment; always null when `enabled` is false (other styles). */
export function useInlinePromptKind(enabled = true): InlineKind | null {
  const type = useSelector(selectType);
  const data = useSelector(selectData);
  const setupUri = useSelector(selectSetup);
  const riddle = useSelector(selectRiddle);
  const smoke = useSelector(selectSmoke);
  const encounter = useSelector(selectEncounter);
  // Redraws when a typed encounter's time runs out, handing its question to the prompt.
  const encounterLive = useStillBefore(typedEncounterEnd(encounter));
  if (!enabled) return null;
  return inlinePromptKind({ type, data, setupUri, riddle, smoke, encounterLive });
}
