import { ITEM_FIELDS, PacketReader, ServerPacket as P, type Packet } from '../link/index.ts';
import {
  ActionType,
  activateChat,
  addChatMessage,
  addMessage,
  addPlayer,
  clearButtons,
  clearCharacter,
  clearMessages,
  clearPlayers,
  deactivateChat,
  removePlayer,
  setButtons,
  updateCharacter,
} from './actions.ts';
import {
  idleAutoSignIn,
  idleRealmRestart,
  idleSignInSwitch,
  idleStuckDetector,
  type AutoSignIn,
  type RealmRestart,
  type SignInSwitch,
  type StuckDetector,
} from './seams.ts';
import { eightLabels } from './slices/buttons.ts';
import { clear as clearDialog, setCurrent, setEncounter, setPasskeyRequest, type DialogKind } from './slices/dialog.ts';
import type { ClientState, TreeLook } from './store.ts';
import { replaceTitles } from './titles.ts';

/** What the dispatcher needs of the store. */
export interface DispatcherStore {
  dispatch(action: { type: string }): unknown;
  getState(): ClientState;
  batch<R>(work: () => R): R;
  /** Looks at the tree without taking it (see `Batching.look`). */
  look<R>(looker: (look: TreeLook) => R): R;
}

/** What the dispatcher needs of the game connection. */
export interface DispatcherConnection {
  sendPing(): void;
  sendPong(): void;
  /**
   * Sends a ping request when a long gap came before this story, buttons or question packet;
   * `now` is when it arrived (the clock when not given).
   */
  checkPingGap(type: number, now?: number): void;
  sendHandshakeAnswer(): Promise<void>;
  reconnect(): void;
}

export interface PacketDispatcherOptions {
  store: DispatcherStore;
  connection: DispatcherConnection;
  /** The page's one packet reader. */
  reader?: PacketReader;
  scoreboard: { show(position: unknown, records: unknown[]): void };
  /** Asks the desktop for the player's attention when the window is not focused. */
  notifier: { sendActionIndicator(): void };
  /** Where story lines go: the extension-line router; by default straight into the story. */
  routeLine?: (line: string) => void;
  restart?: RealmRestart;
  autoSignIn?: AutoSignIn;
  stuck?: StuckDetector;
  signIn?: SignInSwitch;
  /** The story log, which forgets its cards when an account switch begins another game. */
  story?: { reset(): void };
}

/**
 * What ends with a game: the card table, the forge, the death card and a scene waiting on the
 * action buttons. None of them can be closed by the player, so left up they would stand over
 * Farewell with nothing in the realm to answer them. Only what is up is taken down.
 */
export function sceneTakeDown(state: Pick<ClientState, 'storyCard' | 'dialog'>): { type: string; payload?: unknown }[] {
  const actions: { type: string; payload?: unknown }[] = [];
  if (state.storyCard.bj !== undefined) actions.push({ type: ActionType.STORY_BJ });
  if (state.storyCard.forge !== undefined) actions.push({ type: ActionType.STORY_FORGE });
  if (state.storyCard.death !== undefined) actions.push({ type: ActionType.STORY_CARD_DEATH });
  if (state.dialog.encounter !== undefined) actions.push(setEncounter(undefined));
  return actions;
}

export interface PacketDispatcher {
  /** The game connection's data handler: one piece of received text. */
  handle(text: string): void;
  /** Handles one packet (the reader's output); errors propagate to the caller. */
  handlePacket(packet: Packet): void;
  /** For the game connection's `setSwitchHandler`: carries out a pending account switch. */
  switchHandler(): boolean;
  /** The reader-reset hook: forgets any partly read packet before connecting again. */
  resetReader(): void;
  /** Whether an account switch is being carried out. */
  readonly switchInProgress: boolean;
}

/** How many story entries the automatic sign-in gets as the screen's text. */
const SCREEN_ENTRIES = 6;

const QUESTION_KINDS: Readonly<Record<number, DialogKind>> = {
  [P.STRING_DIALOG_PACKET]: 'string',
  [P.PASSWORD_DIALOG_PACKET]: 'password',
  [P.COORDINATES_DIALOG_PACKET]: 'coordinates',
  [P.PLAYER_DIALOG_PACKET]: 'player',
};

/** The story's last entries, as the automatic sign-in reads the screen. */
const lastEntries = (look: TreeLook): string[] => look.storyTail(SCREEN_ENTRIES);

/**
 * The buttons prompt, with the screen's text joined only if the sign-in looks: it rarely does,
 * and the realm repeats its menu after nearly every answer. A class, because a record with a
 * getter of its own is built the slow way on every menu.
 */
class ButtonsPrompt {
  readonly kind = 'buttons';
  readonly labels: readonly string[];
  readonly #entries: readonly string[];
  #screen: string | undefined = undefined;
  constructor(labels: readonly string[], entries: readonly string[]) {
    this.labels = labels;
    this.#entries = entries;
  }
  get screen(): string {
    if (this.#screen === undefined) this.#screen = this.#entries.join('\n');
    return this.#screen;
  }
  toJSON() {
    return { kind: this.kind, labels: this.labels, screen: this.screen };
  }
}

export function createPacketDispatcher(options: PacketDispatcherOptions): PacketDispatcher {
  const { store, connection, scoreboard, notifier } = options;
  const reader = options.reader ?? new PacketReader();
  const restart = options.restart ?? idleRealmRestart;
  const autoSignIn = options.autoSignIn ?? idleAutoSignIn();
  const stuck = options.stuck ?? idleStuckDetector;
  const signIn = options.signIn ?? idleSignInSwitch;
  const dispatch = store.dispatch.bind(store);
  const routeLine = options.routeLine ?? ((line: string) => dispatch(addMessage(line)));

  let switchInProgress = false;
  // The packets of one piece of text arrived together: while a piece is handled, the first
  // packet that needs the time reads the clock and the others take that reading.
  let inPiece = false;
  let pieceTime: number | null = null;
  const checkPingGap = (type: number) => {
    if (!inPiece) return connection.checkPingGap(type);
    if (pieceTime === null) pieceTime = Date.now();
    connection.checkPingGap(type, pieceTime);
  };
  // Bumped by every reader reset: packets read before it belong to the game being left.
  let generation = 0;

  const resetReader = () => {
    generation++;
    reader.reset();
  };

  const openDialog = (type: DialogKind, data: unknown) => dispatch(setCurrent({ type, data }));

  function buttonsUpdate(args: string[], compass: boolean): void {
    const labels = eightLabels(args);
    dispatch(setButtons(labels, compass));
    stuck.reset();
    // The entries as they stand now, in a list of the prompt's own.
    autoSignIn.offer(new ButtonsPrompt(labels, store.look(lastEntries)));
  }

  function question(kind: DialogKind, prompt: string): void {
    openDialog(kind, prompt);
    stuck.reset();
    if (kind === 'string' || kind === 'password') autoSignIn.offer({ kind, text: prompt });
  }

  function carryOutSwitch(): boolean {
    if (switchInProgress) return true;
    if (!signIn.switching()) return false;
    switchInProgress = true;
    // From here on the switch always ends in a new connection with the guard cleared: a step
    // that fails must not leave the page waiting for a switch that never finishes.
    let plan: Promise<void>;
    try {
      const leaving = signIn.takeSwitch();
      restart.forget();
      resetReader();
      store.batch(() => {
        dispatch(clearCharacter());
        dispatch(clearPlayers());
        dispatch(clearButtons());
        dispatch(deactivateChat());
        dispatch(clearMessages());
        dispatch(clearDialog());
        // An open card, a card table or a line to skip would swallow or dress the new game's lines.
        options.story?.reset();
      });
      plan = Promise.resolve(signIn.planSwitch(leaving));
    } catch (error) {
      plan = Promise.reject(error);
    }
    plan
      .catch((error: unknown) => {
        console.error('The account switch could not choose an account:', error);
        signIn.chooseNone();
      })
      .catch((error: unknown) => console.error('The account switch could not fall back to a password:', error))
      .finally(() => {
        switchInProgress = false;
        try {
          connection.reconnect();
        } catch (error) {
          console.error('Could not connect again after the account switch:', error);
        }
      });
    return true;
  }

  function endOfGame(): void {
    for (const action of sceneTakeDown(store.getState())) dispatch(action);
    if (restart.shutdown()) return;
    if (carryOutSwitch()) return;
    notifier.sendActionIndicator();
    // Whoever the list showed was in the realm with this game, not with the closed one.
    dispatch(clearCharacter());
    dispatch(clearPlayers());
    dispatch(setPasskeyRequest(undefined));
    openDialog('connectionClosed', null);
  }

  // One handler per packet type, found by the type itself: the story road passes here once per
  // packet, and a switch over some forty named constants costs more than the store's own work.
  type Handler = (args: string[], type: number) => void;
  const handlers: Handler[] = [];
  const on = (types: readonly number[], handler: Handler) => {
    for (const type of types) handlers[type] = handler;
  };
  for (const [type, field] of Object.entries(ITEM_FIELDS)) {
    on([Number(type)], (args) => {
      // Set after making the record: a computed key in the literal takes the engine's slow road.
      const data: Record<string, string> = {};
      data[field] = args[0];
      dispatch(updateCharacter(data));
    });
  }
  on([P.WRITE_LINE_PACKET], (args, type) => {
    checkPingGap(type);
    routeLine(args[0]);
  });
  on([P.DIALOG_PACKET], (args) => routeLine(args[0]));
  on([P.CHAT_PACKET], (args) => dispatch(addChatMessage(args[0])));
  on([P.BUTTONS_PACKET, P.FULL_BUTTONS_PACKET], (args, type) => {
    checkPingGap(type);
    buttonsUpdate(args, type === P.FULL_BUTTONS_PACKET);
  });
  on([P.STRING_DIALOG_PACKET, P.PASSWORD_DIALOG_PACKET, P.COORDINATES_DIALOG_PACKET, P.PLAYER_DIALOG_PACKET], (args, type) => {
    checkPingGap(type);
    question(QUESTION_KINDS[type], args[0]);
  });
  on([P.CLEAR_PACKET], (_args, type) => {
    checkPingGap(type);
    dispatch(clearMessages());
  });
  on([P.HANDSHAKE_PACKET], (_args, type) => {
    // A new game: a passkey step the last one asked for must not press this one's buttons.
    dispatch(setPasskeyRequest(undefined));
    connection.sendHandshakeAnswer().catch((error: unknown) => console.error(`Error handling packet ${type}:`, error));
  });
  on([P.PING_PACKET], () => connection.sendPing());
  on([P.TIMED_PING_PACKET], () => {
    connection.sendPong();
    stuck.check();
  });
  on([P.ADD_PLAYER_PACKET], (args) => {
    console.debug('Add Player', args[0], args[1]);
    dispatch(addPlayer(args[0], args[1]));
  });
  on([P.REMOVE_PLAYER_PACKET], (args) => {
    console.debug('Remove Player', args[0]);
    dispatch(removePlayer(args[0]));
  });
  on([P.ACTIVATE_CHAT_PACKET], () => dispatch(activateChat()));
  on([P.DEACTIVATE_CHAT_PACKET], () => {
    dispatch(deactivateChat());
    restart.leftRealm();
  });
  on([P.PLAYER_INFO_PACKET], (args) => openDialog('playerInfo', [replaceTitles(args[0]), ...args.slice(1)]));
  on([P.OPEN_EXAMINE_PACKET], (args) => {
    const sheet = args.slice(1);
    if (sheet.length > 0) sheet[0] = replaceTitles(sheet[0]);
    openDialog('examine', sheet);
  });
  on([P.CONNECTION_DETAIL_PACKET], (args) => openDialog('connectionDetails', args.slice()));
  on([P.ERROR_PACKET], (args) => {
    notifier.sendActionIndicator();
    openDialog('error', args[0]);
  });
  on([P.SCOREBOARD_DIALOG_PACKET], (args) => scoreboard.show(args[0], args.slice(2)));
  on([P.NAME_PACKET], (args) => dispatch(updateCharacter({ name: args[0] })));
  on([P.LOCATION_PACKET], (args) => dispatch(updateCharacter({ x: args[0], y: args[1], location: args[2] })));
  on([P.ENERGY_PACKET], (args) => {
    const forceField = Number(args[2]);
    if (!Number.isFinite(forceField)) {
      // Keep the last good value rather than show "NaN" on the character panel.
      console.warn(`Force field is not a number: ${String(args[2]).slice(0, 20)}`);
      dispatch(updateCharacter({ energy: args[0], maxEnergy: args[1] }));
    } else dispatch(updateCharacter({ energy: args[0], maxEnergy: args[1], forceField }));
  });
  on([P.STRENGTH_PACKET], (args) => dispatch(updateCharacter({ strength: args[0], maxStrength: args[1] })));
  on([P.SPEED_PACKET], (args) => dispatch(updateCharacter({ quickness: args[0], maxQuickness: args[1] })));
  on([P.MANA_PACKET], (args) => dispatch(updateCharacter({ mana: args[0], maxMana: args[1] })));
  on([P.SHUTDOWN_PACKET, P.CLOSE_CONNECTION_PACKET], () => endOfGame());

  function handlePacket(packet: Packet): void {
    const { type, args } = packet;
    const handler = Number.isInteger(type) && type >= 0 ? handlers[type] : undefined;
    // The reader only emits types it knows; anything else came from a caller by mistake.
    if (handler === undefined) console.warn(`Unhandled packet type: ${type}`);
    else handler(args, type);
  }

  function handle(text: string): void {
    let packets: Packet[];
    try {
      packets = reader.push(text);
    } catch (error) {
      console.error('Could not read the received text:', error);
      return;
    }
    if (packets.length === 0) return;
    const readIn = generation;
    inPiece = true;
    pieceTime = null;
    try {
      store.batch(() => {
        for (const packet of packets) {
          // A switch (or a restart) reset the reader: the rest of this piece was the old game's.
          if (generation !== readIn) break;
          try {
            handlePacket(packet);
          } catch (error) {
            console.error(`Error handling packet ${packet.type}:`, error);
          }
        }
      });
    } finally {
      inPiece = false;
    }
  }

  return {
    handle,
    handlePacket,
    switchHandler: carryOutSwitch,
    resetReader,
    get switchInProgress() {
      return switchInProgress;
    },
  };
}
