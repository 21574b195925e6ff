// The extension-line router. `routeLine` is pure: it offers a line to the forms whose words it
// begins with, in their fixed order (the first that applies wins), and says what the line is.
// `createLineRouter` carries that out: actions to the store, effects to the collaborators, card
// lines and story lines to the story log.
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
import type { FormsRow, LineAction, LineContext, LineEffect, LineRow, LinesStateView, Recognised } from './types.ts';
import { fxRow, weatherRow } from './weather.ts';

/** The rows before the card lines: they take their prefixes whatever follows. */
const ROWS_BEFORE_CARDS: readonly FormsRow[] = [restartRow, signInRow];

/** The rows after the card lines, in order; rows that share no prefix are grouped in one file. */
const ROWS_AFTER_CARDS: readonly FormsRow[] = [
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

/**
 * Every registered line form, row by row in the order the router tries them; `null` is the
 * place of the card lines (`parseCardLine`). A new form is registered here and nowhere else:
 * the router's trie and its first look at a line are both made from this list.
 */
export const LINE_ROWS: readonly (FormsRow | null)[] = [...ROWS_BEFORE_CARDS, null, ...ROWS_AFTER_CARDS, clockRow];

export const BEFORE_CARDS: readonly LineRow[] = ROWS_BEFORE_CARDS;
export const AFTER_CARDS: readonly LineRow[] = [...ROWS_AFTER_CARDS, clockRow];

export type Route =
  | { readonly kind: 'extension'; readonly result: Recognised }
  | { readonly kind: 'card'; readonly card: CardLine }
  | { readonly kind: 'story' };

const STORY: Route = Object.freeze({ kind: 'story' });

const PREFIX = 'TALVANE_';

/** What follows "TALVANE_" in the card-family lines (`parseCardLine` takes no other line). */
const CARD_WORDS: readonly string[] = ['CARD', 'BJ', 'FORGE'];

/** How every line a row of `rows` takes begins: its prefix and one of its words. */
export function lineHeads(rows: readonly (FormsRow | null)[] = LINE_ROWS): { readonly head: string; readonly caseless: boolean }[] {
  return rows.flatMap((row) =>
    row === null
      ? CARD_WORDS.map((word) => ({ head: PREFIX + word, caseless: false }))
      : row.forms.map(([word]) => ({ head: row.prefix + word, caseless: row.caseless })),
  );
}

/** The reader of one form, or null for the card lines. */
type Reader = LineRow | null;

/**
 * One step of a character trie over every form's beginning ("TALVANE_" and its word, or a clock
 * sentence's words). `readers` are those of every beginning that the path to here holds, in the
 * rows' order: a line is offered to the readers of the deepest step its characters reach, which
 * are exactly the forms it begins with, and no form looks at its beginning again. Trying all two
 * dozen forms on every feature line, or even every form whose word shares the line's ninth
 * letter, cost more than carrying the line out.
 */
interface Step {
  /** The character of the one next step, or -1; most steps have one. */
  readonly code: number;
  readonly only: Step | undefined;
  /** The next steps by character code (below 128: every word is ASCII) when there are several. */
  readonly next: readonly (Step | undefined)[] | null;
  readonly readers: readonly Reader[];
}

/** A form's place: its row's (the card lines count as one row) and its own in the row. */
interface Placed {
  readonly row: number;
  readonly form: number;
  readonly read: Reader;
}

function isAsciiLetter(c: number): boolean {
  return (c | 32) >= 97 && (c | 32) <= 122;
}

/** The router's tables, made from a list of rows. */
interface Table {
  readonly root: Step;
  /**
   * By character code, whether a line beginning with it can be anything but story: nearly every
   * line is plain story and goes there at once. Lines beginning with a code of 128 or more
   * never can (every head is ASCII: checked when the table is made).
   */
  readonly first: Uint8Array;
  /** The rows whose prefix, not only their words, is matched in any case: the trie follows only one case of a prefix. */
  readonly caseless: readonly FormsRow[];
}

function tableOf(rows: readonly (FormsRow | null)[]): Table {
  interface Draft {
    readonly children: Map<number, Draft>;
    readonly own: Placed[];
  }
  const draft = (): Draft => ({ children: new Map(), own: [] });
  const child = (d: Draft, code: number) => {
    let c = d.children.get(code);
    if (c === undefined) d.children.set(code, (c = draft()));
    return c;
  };
  const root = draft();
  const first = new Uint8Array(128);
  const add = (prefix: string, word: string, placed: Placed, caseless: boolean) => {
    const head = prefix + word;
    for (let i = 0; i < head.length; i++) if (head.charCodeAt(i) >= 128) throw new Error(`A line form must begin in ASCII: ${head}`);
    if (head.length === 0) throw new Error('A line form needs a beginning of its own');
    const c0 = head.charCodeAt(0);
    first[c0] = 1;
    if (caseless && isAsciiLetter(c0)) first[c0 ^ 32] = 1;
    let tips = [root];
    for (let i = 0; i < prefix.length; i++) tips = [child(tips[0], prefix.charCodeAt(i))];
    for (let i = 0; i < word.length; i++) {
      const c = word.charCodeAt(i);
      const codes = caseless && isAsciiLetter(c) ? [c & ~32, c | 32] : [c];
      tips = tips.flatMap((tip) => codes.map((code) => child(tip, code)));
    }
    for (const tip of tips) tip.own.push(placed);
  };
  rows.forEach((row, r) => {
    if (row === null) CARD_WORDS.forEach((word, f) => add(PREFIX, word, { row: r, form: f, read: null }, false));
    else row.forms.forEach(([word, read], f) => add(row.prefix, word, { row: r, form: f, read }, row.caseless));
  });
  // A line is offered to the forms of every word it begins with, in the rows' order, and to one
  // form of each row at most: the first whose word it begins with, as the row itself does.
  const build = (d: Draft, inherited: readonly Placed[]): Step => {
    const placed = [...inherited, ...d.own].sort((a, b) => a.row - b.row || a.form - b.form);
    const chosen = placed.filter((p, i) => i === 0 || placed[i - 1].row !== p.row);
    const readers = Object.freeze(chosen.map((p) => p.read));
    const steps = [...d.children].map(([code, c]) => [code, build(c, chosen)] as const);
    if (steps.length === 1) return { code: steps[0][0], only: steps[0][1], next: null, readers };
    const next = new Array<Step | undefined>(128).fill(undefined);
    for (const [code, step] of steps) next[code] = step;
    return { code: -1, only: undefined, next: steps.length === 0 ? null : next, readers };
  };
  const caseless = rows.filter((row): row is FormsRow => row !== null && row.caseless);
  return { root: build(root, []), first, caseless };
}

const REGISTERED = tableOf(LINE_ROWS);

/** What one line is: an extension line with its changes, a card-family line, or a story line. */
export function routeLine(line: string, ctx: LineContext): Route {
  return routeIn(REGISTERED, line, ctx);
}

function routeIn(table: Table, line: string, ctx: LineContext): Route {
  // Down the trie as far as the line's characters go: nearly every line is plain story, and
  // leaves it at its first or second character.
  let step = table.root;
  let depth = 0;
  for (const n = line.length; depth < n; depth++) {
    const c = line.charCodeAt(depth);
    let next: Step | undefined;
    if (c === step.code) next = step.only;
    else if (step.next !== null && c < 128) next = step.next[c];
    if (next === undefined) break;
    step = next;
  }
  const readers = step.readers;
  if (readers.length > 0) {
    for (let i = 0; i < readers.length; i++) {
      const read = readers[i];
      if (read === null) {
        const card = parseCardLine(line);
        if (card) return { kind: 'card', card };
        continue;
      }
      const result = read(line, ctx);
      if (result) return { kind: 'extension', result };
    }
    return STORY;
  }
  // A row matched in any case whose prefix the line did not follow in the trie's one case: a
  // line that went through the whole prefix has been offered to the row already.
  const caseless = table.caseless;
  for (let i = 0; i < caseless.length; i++) {
    if (depth >= caseless[i].prefix.length) continue;
    const result = caseless[i](line, ctx);
    if (result) return { kind: 'extension', result };
  }
  return STORY;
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
   * The store's `look`: when given, the forms that look at the settings do so through it and
   * leave the store appending story lines in place for the rest of the batch.
   */
  look?<R>(looker: (look: SettingsLook) => R): R;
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
  /** The line forms, row by row in the order tried (see `LINE_ROWS`, the registered ones, when not given). */
  rows?: readonly (FormsRow | null)[];
}

/** The one slice the forms look at: replaced whole, never changed in place. */
export interface SettingsLook {
  slice(name: 'settings'): LinesStateView['settings'];
}

const settingsView = (look: SettingsLook): LinesStateView => ({ settings: look.slice('settings') });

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
  const table = deps.rows === undefined ? REGISTERED : tableOf(deps.rows);
  const first = table.first;
  // Taken out of `deps` once: the caller's object is often a spread, whose shape the engine
  // changes after the first few routers, and every line would then pay for both shapes.
  const { dispatch, getState, look: lookAt, story, restart, signIn, away, alerts, staffFlag, openExternal, mention } = deps;
  const now = deps.now ?? Date.now;
  const realmOf = deps.realm;
  // Without the store's `look`, a look at the state is a `getState`, which ends the in-place
  // appending of the running batch: correct, only slower.
  const look: () => LinesStateView = lookAt ? () => lookAt(settingsView) : () => getState();
  const realm = () => realmOf?.() ?? look().settings.realm ?? 'main';

  function effect(e: LineEffect): void {
    switch (e.kind) {
      case 'restart':
        return restart?.line(e.line);
      case 'signIn':
        signIn?.line(e.line, realm());
        return;
      case 'openExternal':
        return openExternal?.(e.url);
      case 'staffFlag':
        return staffFlag?.set(e.staff);
      case 'alertsTicket':
        return alerts?.keep(e.ticket);
      case 'away':
        return e.event === 'supported' ? away?.supported() : away?.signedOut();
      case 'chime':
        return mention?.chime();
      case 'flashTitle':
        return mention?.flashTitle(e.from);
    }
  }

  // One context for every line: the forms read it while the line is routed and keep nothing of it.
  const context = new LazyContext(now, look, deps);

  return {
    line(text) {
      // Only a line that begins as some form does can be anything but story.
      const c = text.charCodeAt(0);
      if (!(c < 128 && first[c] === 1)) return story.storyLine(text);
      const route = routeIn(table, text, context.reset());
      if (route.kind === 'story') return story.storyLine(text);
      if (route.kind === 'card') return story.takeCardLine(route.card);
      const { actions, effects, alsoStory } = route.result;
      // Counted loops: most lines have no effects, and the empty list they share is frozen,
      // which the engine's iterator walks slowly.
      for (let i = 0; i < actions.length; i++) dispatch(actions[i]);
      for (let i = 0; i < effects.length; i++) {
        const e = effects[i];
        // A collaborator that fails must not take the line's other changes, or the next line, with it.
        try {
          effect(e);
        } catch (error) {
          console.error(`Error handling line effect ${e.kind}:`, error);
        }
      }
      if (alsoStory) story.storyLine(text);
    },
  };
}
