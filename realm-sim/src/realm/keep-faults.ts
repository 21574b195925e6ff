// Faults that test how a client keeps its character in play: a realm restart whose resume is
// refused or whose realm stays away, a realm that stops offering choices, a character signed
// out while its player is away in the background, and a character that lingers after its
// connection ended. Shared per world, so the programmatic API, realm chat commands and the
// simulator's terminal all reach the same switches.
import { TIMED_PING_MS } from './adventure.ts';
import type { World } from './world.ts';

export interface KeepFaults {
  /** Every resume pass is refused with "TALVANE_RESUME_FAILED" while on. */
  refuseResume: boolean;
  /** A character away in the background this long is signed out (0: never). */
  awaySignOutMs: number;
  /** Period of the timed ping, for games that start from now on. */
  timedPingMs: number;
  /** How long a character stays in the realm after its connection ended (0: it leaves at once). */
  holdCharacterMs: number;
  /** Games whose choices are held back: their buttons are never sent, their pings go on. */
  readonly withheld: WeakSet<object>;
  /** Games now running, so a fault can reach the ones that exist when it is set. */
  readonly live: Set<object>;
  /** Set by the realm server: announces a restart to every game. */
  restart?: (seconds: number, downMs: number) => void;
  /** Set by the simulator: black-holes the relay's current sockets. */
  blackHole?: () => void;
}

const faults = new WeakMap<World, KeepFaults>();

export function keepFaults(world: World): KeepFaults {
  let f = faults.get(world);
  if (!f) {
    f = { refuseResume: false, awaySignOutMs: 0, timedPingMs: TIMED_PING_MS, holdCharacterMs: 0, withheld: new WeakSet(), live: new Set() };
    faults.set(world, f);
  }
  return f;
}

/** Holds back the choices of every game running now; games that start later play normally. */
export function withholdChoices(world: World): void {
  const f = keepFaults(world);
  for (const game of f.live) f.withheld.add(game);
}

export function clearKeepFaults(world: World): void {
  const f = keepFaults(world);
  f.refuseResume = false;
  f.awaySignOutMs = 0;
  f.timedPingMs = TIMED_PING_MS;
  f.holdCharacterMs = 0;
  for (const game of f.live) f.withheld.delete(game);
}

const HELP = [
  'Faults: /restart [seconds] [down-seconds] · /fault refuse-resume on|off · /fault withhold',
  '/fault away-signout <seconds> · /fault ping <seconds> · /fault hold <seconds> · /fault blackhole · /fault clear',
];

const seconds = (text: string | undefined, fallback: number, max: number): number | null => {
  if (text === undefined || text === '') return fallback;
  if (!/^\d{1,5}(\.\d{1,3})?$/.test(text)) return null;
  const n = Number(text);
  return n <= max ? n : null;
};

/**
 * A fault command, as typed in realm chat or in the simulator's terminal. Answers the lines to
 * show, or null when the text is not a fault command.
 */
export function faultCommand(world: World, text: string): string[] | null {
  const [cmd, ...args] = text.trim().split(/\s+/);
  const f = keepFaults(world);
  if (cmd.toLowerCase() === '/restart') {
    const announced = seconds(args[0], 3, 600);
    const down = seconds(args[1], 3, 600);
    if (announced === null || down === null) return ['Write /restart, the seconds announced and the seconds the realm stays down (at most 600).'];
    if (!f.restart) return ['This realm cannot restart.'];
    // Later, so the player's own command is answered before the realm goes.
    setTimeout(() => f.restart?.(announced, down * 1000), 50);
    return [`The realm restarts in ${announced} s and stays down ${down} s.`];
  }
  if (cmd.toLowerCase() !== '/fault') return null;
  const [what = '', value] = args;
  switch (what.toLowerCase()) {
    case 'refuse-resume':
      f.refuseResume = value !== 'off';
      return [`Resume passes are ${f.refuseResume ? 'refused' : 'accepted'}.`];
    case 'withhold':
      withholdChoices(world);
      return ['The realm holds back the choices of every game now running.'];
    case 'away-signout':
    case 'ping':
    case 'hold': {
      const n = seconds(value, NaN, 3600);
      if (n === null || Number.isNaN(n) || (what === 'ping' && n < 0.1)) return [`Write /fault ${what} and a number of seconds.`];
      if (what === 'away-signout') f.awaySignOutMs = n * 1000;
      else if (what === 'ping') f.timedPingMs = n * 1000;
      else f.holdCharacterMs = n * 1000;
      return [`${what} is now ${n} s${what === 'ping' ? ' for games that start from now on' : ''}.`];
    }
    case 'blackhole':
      if (!f.blackHole) return ['There is no relay to black-hole.'];
      // Later, so this answer still reaches the player.
      setTimeout(() => f.blackHole?.(), 50);
      return ['The relay will swallow everything both ways.'];
    case 'clear':
      clearKeepFaults(world);
      return ['Faults cleared.'];
    default:
      return HELP;
  }
}

/**
 * "/afk background" with `awaySignOutMs` set: after that long away the realm signs the character
 * out. Answers the cancel for "/back" (or null when the fault is off).
 */
export function awaySignOut(world: World, signOut: () => void): (() => void) | null {
  const ms = keepFaults(world).awaySignOutMs;
  if (ms <= 0) return null;
  const timer = setTimeout(signOut, ms);
  return () => clearTimeout(timer);
}

/** Lets a character leave the realm, after `holdCharacterMs` when set (unless it came back meanwhile). */
export function leaveRealm(world: World, who: object, name: string): void {
  const hold = keepFaults(world).holdCharacterMs;
  const leave = () => {
    if (world.present.get(name.toLowerCase()) === who) world.leave(name);
  };
  if (hold > 0) setTimeout(leave, hold);
  else leave();
}
