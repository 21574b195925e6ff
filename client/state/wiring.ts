// Small adapters between the store and the game link, for the composition module and tests.
import { pacedData, type Arrival, type ConnectionScreen, type DialogOpener, type HandshakeResume, type PacedDataOptions } from '../link/index.ts';
import { clearCharacter } from './actions.ts';
import type { PacketDispatcher } from './dispatcher.ts';
import type { RealmRestart } from './seams.ts';
import { setCurrent, setPasskeyRequest, type DialogKind } from './slices/dialog.ts';
import type { ClientState } from './store.ts';

interface StoreLike {
  dispatch(action: { type: string }): unknown;
  getState(): ClientState;
}

/** The store as the game connection, the update notifier and the scoreboard pager see it. */
export function storeScreen(store: StoreLike): ConnectionScreen & DialogOpener {
  return {
    openDialog(kind, data) {
      // The game that asked for a passkey step is gone: its buttons are not the next game's.
      if (kind === 'connectionClosed' || kind === 'connectionFailed') store.dispatch(setPasskeyRequest(undefined));
      store.dispatch(setCurrent({ type: kind as DialogKind, data }));
    },
    currentDialog: () => store.getState().dialog.type ?? null,
    clearCharacter() {
      store.dispatch(clearCharacter());
    },
  };
}

/** The restart logic's part in the handshake answer, in the game connection's terms. */
export function handshakeResumeFor(restart: RealmRestart): HandshakeResume {
  return {
    handshakeSeen: () => restart.handshake(),
    resumePass: () => restart.resumeWith(),
  };
}

interface ConnectionLike {
  setSwitchHandler(handler: () => boolean): void;
  setDisconnectHandler(handler: () => boolean): void;
  connect(dataHandler: (data: Arrival) => void): void;
}

/**
 * Hands the dispatcher to the game connection as its data handler, with the account switch
 * and the restart logic as the handlers asked when the socket fails or closes; then connects.
 * Text is handled in slices so a burst of story never holds the page for long; whatever still
 * waits is handled before the switch or the restart logic hears of a closed socket.
 */
export function connectDispatcher(
  connection: ConnectionLike,
  dispatcher: PacketDispatcher,
  restart: RealmRestart,
  pacing?: PacedDataOptions,
): void {
  const data = pacedData((text) => dispatcher.handle(text), pacing);
  connection.setSwitchHandler(() => {
    data.flush();
    return dispatcher.switchHandler();
  });
  connection.setDisconnectHandler(() => {
    data.flush();
    return restart.closed();
  });
  connection.connect((arrival) => data.push(arrival));
}
