// The page's one set of keep-in-play objects, made together because they lean on each other:
// the stuck banner brings the character back through the away logic, the automatic sign-in
// answers from the away logic's resume record, and the restart logic reads the character's name.
import type { Answer } from '../../link/index.ts';
import type { AutoSignIn, Prompt, StuckDetector } from '../seams.ts';
import { clear as clearDialog } from '../slices/dialog.ts';
import type { ClientState } from '../store.ts';
import { createAutoSignIn } from './auto-sign-in.ts';
import { createAway, type Away, type DeviceLook } from './away.ts';
import { resumeBanner, stuckBanner } from './banners.ts';
import { createRestartResume, type RestartResume } from './restart-resume.ts';
import { createStuckDetector } from './stuck.ts';
import type { StorageSource } from './storage.ts';

export interface KeepInPlayOptions {
  store: {
    dispatch(action: { type: string }): unknown;
    getState(): ClientState;
    subscribe(listener: () => void): unknown;
  };
  document: Document;
  sendChat(text: string): void;
  sendResponse(answer: Answer): void;
  reload(): void;
  device?: DeviceLook;
  local?: StorageSource;
  session?: StorageSource;
  now?: () => number;
}

export interface KeepInPlay {
  restart: RestartResume;
  away: Away;
  autoSignIn: AutoSignIn & { readonly current: Prompt | null };
  stuck: StuckDetector;
}

const nameOf = (state: ClientState): string | null => {
  const name = state.character.name;
  return typeof name === 'string' && name !== '' ? name : null;
};

export function keepInPlay(options: KeepInPlayOptions): KeepInPlay {
  const { store, document: doc, now } = options;
  const restart = createRestartResume({
    dispatch: (action) => store.dispatch(action),
    characterName: () => nameOf(store.getState()),
    notes: resumeBanner(doc, () => store.getState().settings),
    storage: options.session,
    now,
  });
  const away = createAway({
    getState: () => store.getState(),
    subscribe: (listener) => store.subscribe(listener),
    sendChat: options.sendChat,
    reload: options.reload,
    device: options.device,
    local: options.local,
    session: options.session,
    now,
  });
  const autoSignIn = createAutoSignIn({
    resumeRecord: () => away.resumeRecord(),
    endResume: () => away.endResume(),
    sendResponse: options.sendResponse,
    clearDialog: () => store.dispatch(clearDialog()),
    local: options.local,
  });
  const stuck = createStuckDetector({
    getState: () => store.getState(),
    banner: stuckBanner(doc, () => away.bringBack()),
    now,
  });

  // Nothing reports a name change as such (the name packet is a plain character update), so
  // the restart logic hears of it from the store, once per change.
  let name = nameOf(store.getState());
  store.subscribe(() => {
    const next = nameOf(store.getState());
    if (next === name) return;
    name = next;
    restart.characterChanged(next);
  });

  doc.addEventListener('visibilitychange', () => away.visibility(doc.visibilityState === 'hidden'));

  return { restart, away, autoSignIn, stuck };
}
