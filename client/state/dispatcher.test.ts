import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ITEM_FIELDS, ServerPacket as P } from '../link/index.ts';
import { harness, pkt } from './testing.ts';
import { idleRealmRestart, type SignInSwitch } from './seams.ts';

const MENU = ['Look', 'Fight', 'Riddle', 'Games', 'Encounter', 'Forge', 'More', ''];
const INFO = ['Bashar General Aragorn', ...Array.from({ length: 42 }, (_, i) => `field ${i + 2}`)];
const DETAILS = Array.from({ length: 13 }, (_, i) => `detail ${i + 1}`);

beforeEach(() => {
  vi.spyOn(console, 'debug').mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
});

describe('every packet through the reader', () => {
  it.each(Object.entries(ITEM_FIELDS))('item packet %s sets character.%s as received', (type, field) => {
    const h = harness();
    h.dispatcher.handle(pkt(Number(type), ' 0042 '));
    expect(h.state().character).toEqual({ [field]: ' 0042 ' });
  });

  it.each([
    ['name', pkt(P.NAME_PACKET, 'Thalion'), { name: 'Thalion' }],
    ['location', pkt(P.LOCATION_PACKET, 3, -2, 'Bree'), { x: '3', y: '-2', location: 'Bree' }],
    ['energy, force field as a number', pkt(P.ENERGY_PACKET, 96, 120, 2), { energy: '96', maxEnergy: '120', forceField: 2 }],
    ['energy with a force field that is no number', pkt(P.ENERGY_PACKET, 96, 120, 'lots'), { energy: '96', maxEnergy: '120' }],
    ['strength', pkt(P.STRENGTH_PACKET, 34, 40), { strength: '34', maxStrength: '40' }],
    ['speed', pkt(P.SPEED_PACKET, 18, 20), { quickness: '18', maxQuickness: '20' }],
    ['mana', pkt(P.MANA_PACKET, 12, 30), { mana: '12', maxMana: '30' }],
  ])('%s', (_name, text, character) => {
    const h = harness();
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    h.dispatcher.handle(text);
    expect(h.state().character).toEqual(character);
  });

  it.each([
    ['a story line, after the gap check', P.WRITE_LINE_PACKET, ['gap 11']],
    ['a dialog line, without one', P.DIALOG_PACKET, []],
  ])('%s goes into the story', (_name, type, calls) => {
    const h = harness();
    h.dispatcher.handle(pkt(type, 'The road goes ever on.'));
    expect(h.state().messages).toEqual(['The road goes ever on.']);
    expect(h.calls).toEqual(calls);
  });

  it('a story line goes to the line router when there is one', () => {
    const lines: string[] = [];
    const h = harness({ routeLine: (line) => lines.push(line) });
    h.dispatcher.handle(pkt(P.WRITE_LINE_PACKET, 'TALVANE_AWAY:1') + pkt(P.DIALOG_PACKET, ''));
    expect(lines).toEqual(['TALVANE_AWAY:1', '']);
    expect(h.state().messages).toEqual([]);
  });

  it('a chat packet becomes a chat record', () => {
    const h = harness();
    h.dispatcher.handle(pkt(P.CHAT_PACKET, '[Staff] (3) - Gandalf: Hello'));
    expect(h.state().chat.messages).toEqual([
      { announcement: 'staff', channel: 3, name: 'Gandalf', text: 'Hello', raw: 'Gandalf: Hello', id: 1, timestamp: 'now' },
    ]);
  });

  it('players come and go', () => {
    const h = harness();
    h.dispatcher.handle(pkt(P.ADD_PLAYER_PACKET, 'Ori', 'DK Ori-2') + pkt(P.ADD_PLAYER_PACKET, 'Nori', 'F') + pkt(P.REMOVE_PLAYER_PACKET, 'Ori'));
    expect(h.state().players).toEqual([{ name: 'Nori', info: 'F' }]);
  });

  it('chat opens, and closing it tells the restart logic the character left', () => {
    const h = harness();
    h.dispatcher.handle(pkt(P.ACTIVATE_CHAT_PACKET));
    expect(h.state().chat.active).toBe(true);
    h.dispatcher.handle(pkt(P.DEACTIVATE_CHAT_PACKET));
    expect(h.state().chat.active).toBe(false);
    expect(h.calls).toEqual(['restart.leftRealm']);
  });

  it.each([
    ['player info, with the title replaced', pkt(P.PLAYER_INFO_PACKET, ...INFO), { type: 'playerInfo', data: ['Herald of the West Aragorn', ...INFO.slice(1)] }],
    ['an examination sheet of two lines', pkt(P.OPEN_EXAMINE_PACKET, 2, 'Bashar Ori', 'Bashars of Dale'), { type: 'examine', data: ['Herald Ori', 'Bashars of Dale'] }],
    ['an empty examination sheet', pkt(P.OPEN_EXAMINE_PACKET, 0), { type: 'examine', data: [] }],
    ['connection details', pkt(P.CONNECTION_DETAIL_PACKET, ...DETAILS), { type: 'connectionDetails', data: DETAILS }],
    ['the scoreboard', pkt(P.SCOREBOARD_DIALOG_PACKET, 50, 2, '51 Ori', '52 Nori'), { type: 'scoreboard', data: { records: ['51 Ori', '52 Nori'], start: 50 } }],
    ['an empty scoreboard', pkt(P.SCOREBOARD_DIALOG_PACKET, 50, 0), { type: 'scoreboard', data: { records: [], start: 50 } }],
  ])('%s opens its dialog', (_name, text, dialog) => {
    const h = harness();
    h.dispatcher.handle(text);
    expect(h.state().dialog).toEqual(dialog);
  });

  it('an error asks for attention and opens the error dialog', () => {
    const h = harness();
    h.dispatcher.handle(pkt(P.ERROR_PACKET, 'The floor gives way!'));
    expect(h.calls).toEqual(['attention']);
    expect(h.state().dialog).toEqual({ type: 'error', data: 'The floor gives way!' });
  });

  it('gives the gap check one arrival time per piece of text, read from the clock for each piece', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(1_000);
    const times: Array<number | undefined> = [];
    const h = harness();
    const connection = { ...h.connection, checkPingGap: (_type: number, now?: number) => times.push(now) };
    const d = harness({ connection }).dispatcher;
    d.handle(pkt(P.WRITE_LINE_PACKET, 'a') + pkt(P.BUTTONS_PACKET, ...MENU) + pkt(P.WRITE_LINE_PACKET, 'b'));
    vi.setSystemTime(9_000);
    d.handle(pkt(P.CLEAR_PACKET));
    d.handlePacket({ type: P.WRITE_LINE_PACKET, args: ['c'] });
    vi.useRealTimers();
    expect(times).toEqual([1_000, 1_000, 1_000, 9_000, undefined]);
  });

  it('a clear empties the story after the gap check', () => {
    const h = harness();
    h.dispatcher.handle(pkt(P.WRITE_LINE_PACKET, 'a') + pkt(P.CLEAR_PACKET));
    expect(h.state().messages).toEqual([]);
    expect(h.calls).toEqual(['gap 11', 'gap 10']);
  });

  it.each([
    ['BUTTONS_PACKET', P.BUTTONS_PACKET, false],
    ['FULL_BUTTONS_PACKET', P.FULL_BUTTONS_PACKET, true],
  ])('%s: eighth label empty, compass %s, stuck detector reset, prompt offered', (_name, type, compass) => {
    const h = harness();
    const story = Array.from({ length: 8 }, (_, i) => pkt(P.WRITE_LINE_PACKET, `line ${i}`)).join('');
    h.dispatcher.handle(story + pkt(type, ...MENU));
    expect(h.state().buttons).toEqual(MENU);
    expect(h.state().compass).toBe(compass);
    expect(h.calls.slice(-2)).toEqual([`gap ${type}`, 'stuck.reset']);
    expect(h.prompts.map((p) => (p.kind === 'buttons' ? { kind: p.kind, labels: p.labels, screen: p.screen } : p))).toEqual([
      { kind: 'buttons', labels: MENU, screen: 'line 2\nline 3\nline 4\nline 5\nline 6\nline 7' },
    ]);
  });

  it.each([
    ['string', P.STRING_DIALOG_PACKET, true],
    ['password', P.PASSWORD_DIALOG_PACKET, true],
    ['coordinates', P.COORDINATES_DIALOG_PACKET, false],
    ['player', P.PLAYER_DIALOG_PACKET, false],
  ])('a %s question opens its dialog', (kind, type, offered) => {
    const h = harness();
    h.dispatcher.handle(pkt(type, 'What now?'));
    expect(h.state().dialog).toEqual({ type: kind, data: 'What now?' });
    expect(h.calls).toEqual([`gap ${type}`, 'stuck.reset']);
    expect(h.prompts).toEqual(offered ? [{ kind, text: 'What now?' }] : []);
  });

  it.each([
    ['handshake', P.HANDSHAKE_PACKET, ['handshake']],
    ['ping', P.PING_PACKET, ['ping']],
    ['timed ping: pong, then the stuck check', P.TIMED_PING_PACKET, ['pong', 'stuck.check']],
  ])('%s', (_name, type, calls) => {
    const h = harness();
    h.dispatcher.handle(pkt(type));
    expect(h.calls).toEqual(calls);
  });

  it('logs a handshake answer that fails', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const failing = { sendHandshakeAnswer: () => Promise.reject(new Error('no fingerprint')) };
    const h2 = harness({ connection: { ...failing, sendPing() {}, sendPong() {}, checkPingGap() {}, reconnect() {} } });
    h2.dispatcher.handle(pkt(P.HANDSHAKE_PACKET) + pkt(P.WRITE_LINE_PACKET, 'after'));
    await new Promise((r) => setTimeout(r, 0));
    expect(error).toHaveBeenCalledWith('Error handling packet 2:', expect.any(Error));
    expect(h2.state().messages).toEqual(['after']);
  });
});

describe('batches', () => {
  it('renders once for a piece of text however many packets it holds', () => {
    const h = harness();
    const renders = vi.fn();
    h.store.subscribe(renders);
    h.dispatcher.handle(pkt(P.NAME_PACKET, 'Ori') + pkt(P.WRITE_LINE_PACKET, 'a') + pkt(P.CHAT_PACKET, 'x') + pkt(P.BUTTONS_PACKET, ...MENU));
    expect(renders).toHaveBeenCalledTimes(1);
    h.dispatcher.handle('11\nhalf a');
    expect(renders).toHaveBeenCalledTimes(1);
    h.dispatcher.handle(' line\n');
    expect(renders).toHaveBeenCalledTimes(2);
    expect(h.state().messages).toEqual(['a', 'half a line']);
  });

  it('a failing handler is logged and the rest of the piece is still handled', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const h = harness({
      routeLine: (line) => {
        if (line === 'bad') throw new Error('router broke');
      },
    });
    const renders = vi.fn();
    h.store.subscribe(renders);
    h.dispatcher.handle(pkt(P.NAME_PACKET, 'Ori') + pkt(P.WRITE_LINE_PACKET, 'bad') + pkt(P.GOLD_PACKET, 7));
    expect(error).toHaveBeenCalledWith('Error handling packet 11:', expect.objectContaining({ message: 'router broke' }));
    expect(h.state().character).toEqual({ name: 'Ori', gold: '7' });
    expect(renders).toHaveBeenCalledTimes(1);
  });

  it('a dialog that cannot be opened does not stop the packets after it', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const h = harness({
      scoreboard: {
        show: () => {
          throw new Error('no scoreboard screen');
        },
      },
    });
    h.dispatcher.handle(pkt(P.SCOREBOARD_DIALOG_PACKET, 0, 1, 'Ori') + pkt(P.CHAT_PACKET, 'Ori: hi'));
    expect(error).toHaveBeenCalledWith('Error handling packet 26:', expect.any(Error));
    expect(h.state().chat.messages).toHaveLength(1);
  });
});

describe('the end of a game', () => {
  it.each([
    ['SHUTDOWN_PACKET', P.SHUTDOWN_PACKET],
    ['CLOSE_CONNECTION_PACKET', P.CLOSE_CONNECTION_PACKET],
  ])('%s: attention, the character and the players cleared and the closed dialog', (_name, type) => {
    const h = harness();
    h.dispatcher.handle(pkt(P.NAME_PACKET, 'Ori') + pkt(P.ADD_PLAYER_PACKET, 'Gimrek', 'DNK') + pkt(type));
    expect(h.calls).toEqual(['restart.shutdown', 'attention']);
    expect(h.state().character).toEqual({});
    expect(h.state().players).toEqual([]);
    expect(h.state().dialog).toEqual({ type: 'connectionClosed', data: null });
  });

  // None of these can be closed by the player: left up, they would cover Farewell for good.
  it.each([
    ['a card table', { type: 'STORY_BJ', bj: { phase: 'play' } }],
    ['a forge', { type: 'STORY_FORGE', forge: { phase: 'offer', pieces: [], chips: [] } }],
    ['a death card', { type: 'STORY_CARD_DEATH', card: { id: 1, title: 'Slain' } }],
    ['a scene on the buttons', { type: 'dialog/setEncounter', payload: { kind: 'marsh', at: 1 } }],
  ])('takes down %s before Farewell opens', (_what, action) => {
    const h = harness();
    h.store.dispatch(action as { type: string });
    h.dispatcher.handle(pkt(P.CLOSE_CONNECTION_PACKET));
    const { storyCard, dialog } = h.state();
    expect([storyCard.bj, storyCard.forge, storyCard.death, dialog.encounter]).toEqual([undefined, undefined, undefined, undefined]);
    expect(dialog.type).toBe('connectionClosed');
  });

  it('a shutdown the restart logic expects opens nothing and keeps the character', () => {
    const h = harness({ restart: { ...idleRealmRestart, shutdown: () => true } });
    h.dispatcher.handle(pkt(P.NAME_PACKET, 'Ori') + pkt(P.ADD_PLAYER_PACKET, 'Gimrek', 'DNK') + pkt(P.SHUTDOWN_PACKET));
    expect(h.state().character).toEqual({ name: 'Ori' });
    expect(h.state().players).toHaveLength(1);
    expect(h.state().dialog).toEqual({});
    expect(h.calls).toEqual([]);
  });
});

function pendingSwitch(plan: () => Promise<void> = () => Promise.resolve()) {
  const log: string[] = [];
  let pending: string | undefined = 'demo';
  const signIn: SignInSwitch = {
    switching: () => pending !== undefined,
    takeSwitch: () => {
      const name = pending;
      pending = undefined;
      log.push(`take ${name}`);
      return name;
    },
    planSwitch: (leaving) => {
      log.push(`plan ${leaving}`);
      return plan();
    },
    chooseNone: () => log.push('none'),
  };
  return { signIn, log };
}

describe('the account switch', () => {
  it('at the end of a game: clears the play, plans the next account, then connects again', async () => {
    let settle!: () => void;
    const { signIn, log } = pendingSwitch(() => new Promise<void>((resolve) => (settle = resolve)));
    const h = harness({ signIn });
    h.dispatcher.handle(pkt(P.NAME_PACKET, 'Ori') + pkt(P.ADD_PLAYER_PACKET, 'Nori', 'F') + pkt(P.ACTIVATE_CHAT_PACKET) + pkt(P.WRITE_LINE_PACKET, 'x') + pkt(P.FULL_BUTTONS_PACKET, ...MENU) + pkt(P.STRING_DIALOG_PACKET, 'Q?'));
    h.dispatched.length = 0;
    h.calls.length = 0;
    h.dispatcher.handle(pkt(P.CLOSE_CONNECTION_PACKET) + pkt(P.WRITE_LINE_PACKET, 'the old game goes on'));
    expect(h.dispatched).toEqual(['CLEAR_CHARACTER', 'CLEAR_PLAYERS', 'CLEAR_BUTTONS', 'DEACTIVATE_CHAT', 'CLEAR_MESSAGES', 'dialog/clear']);
    const s = h.state();
    expect([s.character, s.players, s.buttons, s.compass, s.chat.active, s.messages, s.dialog]).toEqual([{}, [], Array(8).fill(''), false, false, [], {}]);
    expect(log).toEqual(['take demo', 'plan demo']);
    expect(h.calls).toEqual(['restart.shutdown', 'restart.forget']);
    expect(h.dispatcher.switchInProgress).toBe(true);
    // The socket closing meanwhile is the switch's own doing.
    expect(h.dispatcher.switchHandler()).toBe(true);
    expect(log).toHaveLength(2);
    settle();
    await vi.waitFor(() => expect(h.calls).toContain('reconnect'));
    expect(h.dispatcher.switchInProgress).toBe(false);
    expect(log).not.toContain('none');
  });

  it('a failed plan signs in with a password, and still connects again', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { signIn, log } = pendingSwitch(() => Promise.reject(new Error('picker gone')));
    const h = harness({ signIn });
    expect(h.dispatcher.switchHandler()).toBe(true);
    await vi.waitFor(() => expect(h.calls).toContain('reconnect'));
    expect(log).toEqual(['take demo', 'plan demo', 'none']);
    expect(error).toHaveBeenCalled();
  });

  it('a plan that throws at once is treated like one that fails', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { signIn, log } = pendingSwitch(() => {
      throw new Error('no store');
    });
    const h = harness({ signIn });
    expect(h.dispatcher.switchHandler()).toBe(true);
    await vi.waitFor(() => expect(h.calls).toContain('reconnect'));
    expect(log).toContain('none');
  });

  it('a step of the switch that fails still ends in a new connection with the guard cleared', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { signIn, log } = pendingSwitch();
    const h = harness({
      signIn,
      restart: { ...idleRealmRestart, forget: () => {
        throw new Error('storage gone');
      } },
    });
    expect(h.dispatcher.switchHandler()).toBe(true);
    await vi.waitFor(() => expect(h.calls).toContain('reconnect'));
    expect(h.dispatcher.switchInProgress).toBe(false);
    expect(log).toContain('none');
  });

  it('without a pending switch the switch handler reports not done', () => {
    const h = harness();
    expect(h.dispatcher.switchHandler()).toBe(false);
    expect(h.dispatched).toEqual([]);
  });

  it('resets the reader: a packet cut off by the switch does not swallow the new game', async () => {
    const { signIn } = pendingSwitch();
    const h = harness({ signIn });
    h.dispatcher.handle(pkt(P.WRITE_LINE_PACKET, 'before') + '41\n1\n');
    h.dispatcher.switchHandler();
    h.dispatcher.handle(pkt(P.HANDSHAKE_PACKET) + pkt(P.WRITE_LINE_PACKET, 'new game'));
    expect(h.calls).toContain('handshake');
    expect(h.state().messages).toEqual(['new game']);
    expect(h.state().character).toEqual({});
  });
});
