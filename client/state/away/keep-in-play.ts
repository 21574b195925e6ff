// The page's one set of keep-in-play objects, made together because they lean on each other:
// the stuck banner brings the character back through the away logic, the automatic sign-in
// answers from the away logic's resume record, and the restart logic reads the character's name.
import type { Answer } from '../../link/index.ts';
import type { AutoSignIn, Prompt, StuckDetector } from '../seams.ts';
import { clear as clearDialog } from '../slices/dialog.ts';
import type { ClientState, TreeLook } from '../store.ts';
import { createAutoSignIn } from './auto-sign-in.ts';
import { createAway, type Away, type DeviceLook } from './away.ts';
import { resumeBanner, stuckBanner } from './banners.ts';
import { createRestartResume, type RestartResume } from './restart-resume.ts';
import { createStuckDetector } from './stuck.ts';
import type { StorageSource } from './storage.ts';
import { sceneTakeDown } from '../dispatcher.ts';

export interface KeepInPlayOptions {
  store: {
    dispatch(action: { type: string }): unknown;
    getState(): ClientState;
    subscribe(listener: () => void): unknown;
    /** The store's look: read after every batch, a `getState` would end the story's growth in place. */
    look?<R>(looker: (look: TreeLook) => R): R;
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

const nameOf = (name: unknown): string | null => (typeof name === 'string' && name !== '' ? name : null);

/**
 * The few fields the keep-in-play logic reads after every batch. Through the store's look they
 * are read as the batch left them without taking the tree: each is a string or a flag, read at
 * once and kept nowhere, so a slice that grows in place cannot change it behind the reader.
 */
function fieldReader(store: KeepInPlayOptions['store']) {
  const { look } = store;
  if (!look) {
    return {
      dialogType: () => store.getState().dialog.type,
      chatActive: () => store.getState().chat.active,
      name: () => nameOf(store.getState().character.name),
    };
  }
  const growing = <K extends 'chat' | 'character'>(l: TreeLook, name: K) => (l.slice as (n: K) => ClientState[K])(name);
  const dialogType = (l: TreeLook) => l.slice('dialog').type;
  const chatActive = (l: TreeLook) => growing(l, 'chat').active;
  const name = (l: TreeLook) => nameOf(growing(l, 'character').name);
  return {
    dialogType: () => look(dialogType),
    chatActive: () => look(chatActive),
    name: () => look(name),
  };
}

export function keepInPlay(options: KeepInPlayOptions): KeepInPlay {
  const { store, document: doc, now } = options;
  const fields = fieldReader(store);
  const restart = createRestartResume({
    dispatch: (action) => store.dispatch(action),
    characterName: fields.name,
    notes: resumeBanner(doc, () => store.getState().settings),
    takeDownScene: () => {
      for (const action of sceneTakeDown(store.getState())) store.dispatch(action as never);
    },
    storage: options.session,
    now,
  });
  // One view for every read, its fields fetched only when the away logic asks.
  const awayView = {
    dialog: {
      get type() {
        return fields.dialogType();
      },
    },
    chat: {
      get active() {
        return fields.chatActive();
      },
    },
    character: {
      get name() {
        return fields.name() ?? undefined;
      },
    },
  };
  const away = createAway({
    getState: () => awayView,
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
  let name = fields.name();
  store.subscribe(() => {
    const next = fields.name();
    if (next === name) return;
    name = next;
    restart.characterChanged(next);
  });

  doc.addEventListener('visibilitychange', () => away.visibility(doc.visibilityState === 'hidden'));

  return { restart, away, autoSignIn, stuck };
}
