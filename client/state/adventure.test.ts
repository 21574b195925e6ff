// @vitest-environment node
// The simulator reads its own files beside its modules, which a page environment cannot; the
// game socket gets a window of its own instead.
// The state core wired as the page wires it (store, dispatcher, the real packet reader, game
// connection and game socket) playing the simulator's adventure over a real WebSocket.
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { Window } from 'happy-dom';
import { WebSocket } from 'ws';
import { startRealmSim, type RealmSim } from '../../realm-sim/src/index.ts';
import { Player } from '../../realm-sim/src/testing/player.ts';
import { ResumingClient } from '../../realm-sim/src/testing/resuming-client.ts';
import {
  GameConnection,
  PacketReader,
  ScoreboardPager,
  createGameSocket,
  relayBaseFor,
  routeAnswers,
  sendAnswer,
  type BridgeStore,
  type GameSocket,
  type GameSocketOptions,
} from '../link/index.ts';
import {
  clear,
  connectDispatcher,
  createClientStore,
  createPacketDispatcher,
  describePlayer,
  getCurrent,
  handshakeResumeFor,
  idleAutoSignIn,
  idleRealmRestart,
  storeScreen,
  type ClientState,
  type ClientStore,
} from './index.ts';

const FINGERPRINT = '0a1b2c3d4e5f60718293a4b5c6d7e8f9';
const MAIN_MENU = ['Look', 'Fight', 'Riddle', 'Games', 'Encounter', 'Move To', 'More', 'Quit'];

function memoryStore(): BridgeStore {
  const values = new Map<string, unknown>();
  return {
    get: (key) => (values.has(key) ? values.get(key) : key === 'settings' ? { equipmentIcons: 'modern', realm: 'main' } : undefined),
    set: (key, value) => void values.set(key, value),
    reset: (key) => void values.delete(key),
  };
}

/** Resolves once the store satisfies `holds`, checked after every batch. */
function until(store: ClientStore, holds: (s: ClientState) => boolean, what: string, timeoutMs = 8000): Promise<ClientState> {
  return new Promise((resolve, reject) => {
    if (holds(store.getState())) return resolve(store.getState());
    const timer = setTimeout(() => {
      unsubscribe();
      reject(new Error(`Timed out waiting for ${what}`));
    }, timeoutMs);
    const unsubscribe = store.subscribe(() => {
      if (!holds(store.getState())) return;
      clearTimeout(timer);
      unsubscribe();
      resolve(store.getState());
    });
  });
}

const dialogIs = (type: string, data?: unknown) => (s: ClientState) =>
  s.dialog.type === type && (data === undefined || s.dialog.data === data);

let sim: RealmSim;
let socket: GameSocket;
let store: ClientStore;
let connection: GameConnection;
let renders = 0;
let page: Window;
const others: ResumingClient[] = [];

beforeAll(async () => {
  vi.spyOn(console, 'debug').mockImplementation(() => {});
  sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
  store = createClientStore();
  store.subscribe(() => renders++);
  page = new Window({ url: 'http://127.0.0.1/index.html' });
  socket = createGameSocket({
    window: page as unknown as globalThis.Window,
    baseUrl: () => relayBaseFor(sim.httpOrigin),
    WebSocket: WebSocket as unknown as NonNullable<GameSocketOptions['WebSocket']>,
  });
  const screen = storeScreen(store);
  const restart = idleRealmRestart;
  connection = new GameConnection({
    socket,
    store: memoryStore(),
    screen,
    pageUrl: () => 'http://127.0.0.1/index.html',
    localStorage: () => null,
    fingerprint: async () => FINGERPRINT,
    idle: async () => {},
    resume: handshakeResumeFor(restart),
  });
  const autoSignIn = idleAutoSignIn();
  routeAnswers(connection, (answer) => autoSignIn.record(answer));
  const dispatcher = createPacketDispatcher({
    store,
    connection,
    reader: new PacketReader(),
    scoreboard: new ScoreboardPager(connection, screen),
    notifier: { sendActionIndicator() {} },
    restart,
    autoSignIn,
  });
  connectDispatcher(connection, dispatcher, restart);
});

afterAll(async () => {
  for (const c of others) c.leave();
  socket?.dispose();
  await sim?.close();
  await page?.happyDOM.close();
  vi.restoreAllMocks();
});

/** What a dialog screen does on OK: answer, then close. */
function answer(value: string | number): void {
  sendAnswer(value);
  store.dispatch(clear());
}

describe('the adventure through the store', () => {
  it('signs in, chooses a character and fills the store', async () => {
    await until(store, (s) => s.buttons[0] === 'Log in', 'the sign-in buttons');
    expect(store.getState().messages).toEqual(['Welcome to the demonstration realm.', 'Speak, friend, and enter.']);
    answer(0);
    await until(store, dialogIs('string', 'What is the name of your account?'), 'the account question');
    answer('demo');
    await until(store, dialogIs('password'), 'the password question');
    answer('mellon');
    await until(store, (s) => s.buttons[0] === 'Yes', 'stay signed in?');
    answer(1);
    const choosing = await until(store, (s) => s.buttons[0] === 'Thalion', 'the character list');
    expect(choosing.messages).toContain('Which character will you play?');
    answer(0);

    const s = await until(store, (st) => st.compass && st.buttons[7] === 'Quit' && st.chat.messages.length > 0, 'the realm');
    expect(s.buttons).toEqual(MAIN_MENU);
    expect(s.chat.active).toBe(true);
    expect(s.character).toMatchObject({
      name: 'Thalion', x: '0', y: '0', energy: '96', maxEnergy: '120', forceField: 2, strength: '34', maxStrength: '40',
      quickness: '18', mana: '12', level: '11', gold: '340', cloak: 'No', questLine: 'Find the lost ring of Staddle',
    });
    expect(s.chat.messages[0]).toMatchObject({ id: 1, announcement: 'king', text: 'Hail, Thalion! The Bree Fair opens at dusk.' });
    expect(s.messages).toContain('Smoke curls from the chimney; a fire crackles in the hearth.');
    expect(s.players.map((p) => p.name)).toContain('Gimrek');
    const gimrek = s.players.find((p) => p.name === 'Gimrek')!;
    expect(describePlayer(gimrek.info)).toMatchObject({ summary: 'King · Dwarf', channel: 1 });
    // Each piece of text is one batch: far fewer redraws than packets.
    expect(renders).toBeLessThan(s.messages.length + s.chat.messages.length);
  });

  it('walks with the compass and reads the sheets', async () => {
    answer(10);
    await until(store, (s) => s.character.y !== '0' || s.character.x !== '0', 'a new location');
    answer(6);
    await until(store, (s) => s.buttons[0] === 'Scoreboard', 'the More menu');
    answer(1);
    const info = await until(store, dialogIs('playerInfo'), 'the player info');
    expect(info.dialog.data).toHaveLength(43);
    store.dispatch(clear());
    await until(store, (s) => s.buttons[0] === 'Look', 'the main menu');
    answer(6);
    await until(store, (s) => s.buttons[0] === 'Scoreboard', 'the More menu');
    answer(0);
    const board = await until(store, dialogIs('scoreboard'), 'the scoreboard');
    expect(getCurrent(board)?.data).toMatchObject({ start: 0, records: expect.arrayContaining([expect.any(String)]) });
    store.dispatch(clear());
  });

  it('sees another player arrive, chat and leave', async () => {
    const client = new ResumingClient(sim.relayUrl('main')).start();
    others.push(client);
    const player = new Player(client);
    await player.enter('other', 1);
    const arrived = await until(store, (s) => s.players.some((p) => p.name === 'Mirel'), 'Mirel arriving');
    expect(arrived.players.find((p) => p.name === 'Mirel')?.info).toBe('FTN Mirel the Wight-bane-1');
    player.chat('Well, well');
    const heard = await until(store, (s) => s.chat.messages.some((m) => m.name === 'Mirel'), 'Mirel speaking');
    expect(heard.chat.messages.find((m) => m.name === 'Mirel')).toMatchObject({ channel: 1, text: 'Well, well' });
    client.leave();
    await until(store, (s) => !s.players.some((p) => p.name === 'Mirel'), 'Mirel leaving');
  });

  it('quits: the character is cleared and the closed dialog opens', async () => {
    await until(store, (s) => s.buttons[7] === 'Quit', 'the main menu');
    answer(7);
    const end = await until(store, dialogIs('connectionClosed'), 'the end of the game');
    expect(end.character).toEqual({});
    expect(end.chat.active).toBe(false);
  });
});
