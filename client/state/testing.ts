// A dispatcher with the store, a real packet reader and scoreboard pager, and fakes that log
// what the game connection and the seams were asked to do. Shared by the dispatcher's tests.
import { PacketReader, ScoreboardPager } from '../link/index.ts';
import { createPacketDispatcher, type PacketDispatcherOptions } from './dispatcher.ts';
import type { Prompt, SignInSwitch } from './seams.ts';
import type { SignInLines } from './lines/router.ts';
import { createClientStore } from './store.ts';
import { storeScreen } from './wiring.ts';

/** The wire form of a server packet: its type line and argument lines. */
export function pkt(type: number, ...args: (string | number)[]): string {
  return [type, ...args].map((line) => `${line}\n`).join('');
}

export function harness(overrides: Partial<PacketDispatcherOptions> = {}) {
  const calls: string[] = [];
  const prompts: Prompt[] = [];
  const store = createClientStore({ chatClock: { now: () => 0, format: () => 'now' } });
  const dispatched: string[] = [];
  const dispatch = store.dispatch;
  const loggingStore = {
    ...store,
    dispatch: (action: { type: string }) => {
      dispatched.push(action.type);
      return dispatch(action as Parameters<typeof dispatch>[0]);
    },
  };
  const connection = {
    sendPing: () => calls.push('ping'),
    sendPong: () => calls.push('pong'),
    checkPingGap: (type: number) => calls.push(`gap ${type}`),
    sendHandshakeAnswer: async () => {
      calls.push('handshake');
    },
    reconnect: () => calls.push('reconnect'),
    sendScoreboard: (at: number) => calls.push(`scoreboard ${at}`),
  };
  const reader = new PacketReader();
  const dispatcher = createPacketDispatcher({
    store: loggingStore,
    connection,
    reader,
    scoreboard: new ScoreboardPager(connection, storeScreen(store)),
    notifier: { sendActionIndicator: () => calls.push('attention') },
    restart: {
      line: () => {},
      characterChanged: () => {},
      shutdown: () => (calls.push('restart.shutdown'), false),
      closed: () => false,
      handshake: () => calls.push('restart.handshake'),
      leftRealm: () => calls.push('restart.leftRealm'),
      resumeWith: () => null,
      forget: () => calls.push('restart.forget'),
    },
    autoSignIn: { offer: (p) => prompts.push(p), record: () => {} },
    stuck: { reset: () => calls.push('stuck.reset'), check: () => calls.push('stuck.check') },
    ...overrides,
  });
  return { store, dispatcher, connection, calls, prompts, dispatched, reader, state: () => store.getState() };
}

/** The text cut at the given points (taken modulo its length, in order, each once): the pieces a socket may deliver. */
export function cutInPieces(text: string, cuts: readonly number[]): string[] {
  const points = [...new Set(cuts.map((c) => c % (text.length + 1)))].sort((a, b) => a - b);
  const pieces: string[] = [];
  let at = 0;
  for (const p of [...points, text.length]) {
    pieces.push(text.slice(at, p));
    at = p;
  }
  return pieces;
}

/**
 * The sign-in lines as a page without kept accounts handles them: every sign-in line is taken,
 * only the switch line is recorded, and the plan is always a password sign-in.
 */
export function switchRecorder(): SignInLines & SignInSwitch {
  let pending: string | undefined;
  let isPending = false;
  return {
    line(text) {
      if (!text.startsWith('TALVANE_SIGNIN')) return false;
      const match = /^TALVANE_SIGNIN_SWITCH:([^\r\n]*)/.exec(text);
      if (match) {
        pending = match[1];
        isPending = true;
      }
      return true;
    },
    switching: () => isPending,
    takeSwitch() {
      const name = pending;
      pending = undefined;
      isPending = false;
      return name;
    },
    planSwitch: () => Promise.resolve(),
    chooseNone: () => {},
  };
}
