// The extension-line router. `routeLine` is pure: it tries the line forms in their fixed order
// (the first that applies wins) and says what the line is. `createLineRouter` carries that out:
// actions to the store, effects to the collaborators, card lines and story lines to the story log.
import { parseCardLine, type CardLine } from '../story/index.ts';
import { mfaSetupRow, openPageRow, passkeyRow } from './account.ts';
import { clientRow, isleRow, realmRow } from './character.ts';
import { mentionRow, reactRow } from './chat.ts';
import { deedRow, listsRow } from './deeds.ts';
import { encounterRow } from './encounters.ts';
import { ravensRow } from './ravens.ts';
import { clockRow, goalRow } from './realm-clock.ts';
import { awayRow, pushTokenRow, realmsRow, restartRow, signInRow } from './session.ts';
import { signRow } from './signs.ts';
import { riddleRow, smokeRow } from './games.ts';
import type { LineAction, LineContext, LineEffect, LineRow, LinesStateView, Recognised } from './types.ts';
import { fxRow, weatherRow } from './weather.ts';

/** The rows before the card lines: they take their prefixes whatever follows. */
export const BEFORE_CARDS: readonly LineRow[] = [restartRow, signInRow];

/** The rows after the card lines, in order; rows that share no prefix are grouped in one file. */
export const AFTER_CARDS: readonly LineRow[] = [
  openPageRow,
  passkeyRow,
  mfaSetupRow,
  isleRow,
  clientRow,
  realmsRow,
  realmRow,
  pushTokenRow,
  reactRow,
  listsRow,
  deedRow,
  signRow,
  ravensRow,
  mentionRow,
  awayRow,
  riddleRow,
  smokeRow,
  encounterRow,
  weatherRow,
  fxRow,
  goalRow,
];

export type Route =
  | { readonly kind: 'extension'; readonly result: Recognised }
  | { readonly kind: 'card'; readonly card: CardLine }
  | { readonly kind: 'story' };

const STORY: Route = Object.freeze({ kind: 'story' });

/** The card lines' place among the rows. */
const CARD_LINES = 'cards';
type Step = LineRow | typeof CARD_LINES;

/**
 * What follows "TALVANE_" in the lines each step can take. A line is offered only to the steps
 * whose words begin with its ninth character, in the rows' own order: trying all two dozen
 * forms on every feature line cost more than carrying the line out.
 */
const STEP_WORDS: ReadonlyArray<readonly [Step, readonly string[]]> = [
  [restartRow, ['RESUME', 'RESTARTING']],
  [signInRow, ['SIGNIN']],
  [CARD_LINES, ['CARD', 'BJ', 'FORGE']],
  [openPageRow, ['OPEN:']],
  [passkeyRow, ['PASSKEY:']],
  [mfaSetupRow, ['MFA_SETUP:']],
  [isleRow, ['ISLE:']],
  [clientRow, ['CLIENT:']],
  [realmsRow, ['REALMS:']],
  [realmRow, ['REALM:']],
  [pushTokenRow, ['PUSHTOKEN:']],
  // The one form that ignores letter case, its prefix included.
  [reactRow, ['REACT:', 'react:']],
  [listsRow, ['ORDERS:', 'BANNERS:', 'TITLES:']],
  [deedRow, ['DEED']],
  [signRow, ['SIGN']],
  [ravensRow, ['RAVEN']],
  [mentionRow, ['MENTION:']],
  [awayRow, ['AWAY']],
  [riddleRow, ['RIDDLE:']],
  [smokeRow, ['SMOKE:']],
  [encounterRow, ['ENCOUNTER:']],
  [weatherRow, ['WEATHER:', 'SEASON:']],
  [fxRow, ['FX:']],
  [goalRow, ['GOAL:']],
];

const STEPS_BY_LETTER: ReadonlyMap<number, readonly Step[]> = (() => {
  const table = new Map<number, Step[]>();
  for (const [step, words] of STEP_WORDS) {
    for (const word of words) {
      const steps = table.get(word.charCodeAt(0)) ?? [];
      if (!steps.includes(step)) steps.push(step);
      table.set(word.charCodeAt(0), steps);
    }
  }
  return table;
})();

const PREFIX_LENGTH = 'TALVANE_'.length;

/** What one line is: an extension line with its changes, a card-family line, or a story line. */
export function routeLine(line: string, ctx: LineContext): Route {
  // Nearly every line is plain story: only three beginnings can be anything else.
  if (line.startsWith('TALVANE_')) {
    const steps = STEPS_BY_LETTER.get(line.charCodeAt(PREFIX_LENGTH));
    if (steps === undefined) return STORY;
    for (let i = 0; i < steps.length; i++) {
      const step = steps[i];
      if (step === CARD_LINES) {
        const card = parseCardLine(line);
        if (card) return { kind: 'card', card };
        continue;
      }
      const result = step(line, ctx);
      if (result) return { kind: 'extension', result };
    }
    return STORY;
  }
  // Row 12 alone ignores letter case, prefix included.
  if (line.length >= 14 && (line.charCodeAt(0) | 32) === 116 /* t */) {
    const result = reactRow(line, ctx);
    if (result) return { kind: 'extension', result };
    return STORY;
  }
  const clock = clockRow(line, ctx);
  return clock ? { kind: 'extension', result: clock } : STORY;
}

/** The realm-restart logic, told every "TALVANE_RESUME…" and "TALVANE_RESTARTING…" line. */
export interface RestartLines {
  line(text: string): void;
}

/** The sign-in key store, told every "TALVANE_SIGNIN…" line with the realm of this game. */
export interface SignInLines {
  line(text: string, realm: string): boolean;
}

/** The away state: the realm supports being away, or signed the character out while away. */
export interface AwayLines {
  supported(): void;
  signedOut(): void;
}

/** The alerts subscription's ticket for this game. */
export interface AlertsTicket {
  keep(ticket: string): void;
}

/** The staff flag kept on this device. */
export interface StaffFlag {
  set(staff: boolean): void;
}

/** The effects of a mention, at the edge where audio and the document live. */
export interface MentionEffects {
  chime(): void;
  /** Flashes the document title while the page is hidden; nothing while it is shown. */
  flashTitle(from: string): void;
}

/** The story log as the router needs it. */
export interface StoryEntries {
  storyLine(line: string): void;
  takeCardLine(card: CardLine): void;
}

export interface LineRouterDeps {
  dispatch(action: LineAction): void;
  getState(): LinesStateView;
  /**
   * The store's `read`: when given, the forms that look at the settings do so through it and
   * leave the store appending story lines in place for the rest of the batch.
   */
  read?<R>(selector: (state: LinesStateView) => R): R;
  story: StoryEntries;
  siteOrigin: string;
  clientVersion: string;
  /** Milliseconds since the epoch. */
  now?: () => number;
  /** The realm this game plays on, for the sign-in lines; the settings' realm when not given. */
  realm?: () => string | null;
  restart?: RestartLines;
  signIn?: SignInLines;
  away?: AwayLines;
  alerts?: AlertsTicket;
  staffFlag?: StaffFlag;
  openExternal?: (url: string) => void;
  mention?: MentionEffects;
}

/** The forms see the settings only; the settings slice is replaced whole, never changed in place. */
const settingsView = (state: LinesStateView): LinesStateView => ({ settings: state.settings });

/**
 * The clock and the state are looked at only by the few forms that need them, and only once
 * per line: nearly every line is plain story and needs neither. A class, so the getters are
 * not rebuilt for every line.
 */
class LazyContext implements LineContext {
  readonly siteOrigin: string;
  readonly clientVersion: string;
  private time: number | undefined;
  private view: LinesStateView | undefined;
  constructor(
    private readonly clock: () => number,
    private readonly look: () => LinesStateView,
    deps: Pick<LineRouterDeps, 'siteOrigin' | 'clientVersion'>,
  ) {
    this.siteOrigin = deps.siteOrigin;
    this.clientVersion = deps.clientVersion;
  }
  /** A new line: the clock and the state are read afresh, if it needs them. */
  reset(): this {
    this.time = undefined;
    this.view = undefined;
    return this;
  }
  get now(): number {
    if (this.time === undefined) this.time = this.clock();
    return this.time;
  }
  get state(): LinesStateView {
    if (this.view === undefined) this.view = this.look();
    return this.view;
  }
}

export interface LineRouter {
  /** One line of a `WRITE_LINE_PACKET` or `DIALOG_PACKET`. */
  line(text: string): void;
}

export function createLineRouter(deps: LineRouterDeps): LineRouter {
  const now = deps.now ?? Date.now;
  // Without the store's `read`, a look at the state is a `getState`, which ends the in-place
  // appending of the running batch: correct, only slower.
  const look: () => LinesStateView = deps.read ? () => deps.read!(settingsView) : () => deps.getState();
  const realm = () => deps.realm?.() ?? look().settings.realm ?? 'main';

  function effect(e: LineEffect): void {
    switch (e.kind) {
      case 'restart':
        return deps.restart?.line(e.line);
      case 'signIn':
        deps.signIn?.line(e.line, realm());
        return;
      case 'openExternal':
        return deps.openExternal?.(e.url);
      case 'staffFlag':
        return deps.staffFlag?.set(e.staff);
      case 'alertsTicket':
        return deps.alerts?.keep(e.ticket);
      case 'away':
        return e.event === 'supported' ? deps.away?.supported() : deps.away?.signedOut();
      case 'chime':
        return deps.mention?.chime();
      case 'flashTitle':
        return deps.mention?.flashTitle(e.from);
    }
  }

  // One context for every line: the forms read it while the line is routed and keep nothing of it.
  const context = new LazyContext(now, look, deps);

  return {
    line(text) {
      // Only lines beginning "T" or "t" (the extension lines, reactions in any case), "R" or "S"
      // (the clock sentences) can be anything but story: the rest go there at once.
      const first = text.charCodeAt(0);
      if (first !== 84 && first !== 116 && first !== 82 && first !== 83) return deps.story.storyLine(text);
      const route = routeLine(text, context.reset());
      if (route.kind === 'story') return deps.story.storyLine(text);
      if (route.kind === 'card') return deps.story.takeCardLine(route.card);
      const { actions, effects, alsoStory } = route.result;
      // Counted loops: most lines have no effects, and the empty list they share is frozen,
      // which the engine's iterator walks slowly.
      for (let i = 0; i < actions.length; i++) deps.dispatch(actions[i]);
      for (let i = 0; i < effects.length; i++) {
        const e = effects[i];
        // A collaborator that fails must not take the line's other changes, or the next line, with it.
        try {
          effect(e);
        } catch (error) {
          console.error(`Error handling line effect ${e.kind}:`, error);
        }
      }
      if (alsoStory) deps.story.storyLine(text);
    },
  };
}
