// The story log: where every story line that is no extension line ends up, and where the card
// lines of the realm are assembled into story cards. The card being filled, the last finished
// card, the share offer and the card ids live here for the page's life; the store holds only
// the entries and the `storyCard` slice.
import { cardEntry, CARD_ENTRY_PREFIX, jsonString, MadeCard, readCardEntry, writeCardEntry, writeCardTail, type Chip, type StoryCard } from './card-record.ts';
import { parseCardLine, type CardLine, type ForgePiece, type TableState } from './card-lines.ts';
import { isKillLine, isTableChatter } from './kill-lines.ts';
import { ActionType as T, type ActionTypeName } from '../actions.ts';
import { cardEntryAt } from '../slices/messages.ts';
import { storyCardReducer } from '../slices/story-card.ts';

/** The actions that change what the log's view of the `storyCard` slice holds. */
const CARD_SLICE_TYPES: ReadonlySet<string> = new Set(storyCardReducer.handles);

export interface StoryAction {
  type: ActionTypeName;
  [field: string]: unknown;
}

/** The parts of the store the story log reads. `ClientState` has this shape. */
export interface StoryStateView {
  readonly settings: { readonly uiStyle?: string; readonly storyCards?: boolean };
  readonly messages: readonly string[];
  readonly storyCard: { readonly openId?: unknown; readonly death?: unknown; readonly bj?: unknown; readonly forge?: unknown };
}

/** What the story log looks at inside a batch: values that never change once handed out. */
export interface StoryLook {
  slice(name: 'settings'): StoryStateView['settings'];
  slice(name: 'storyCard'): StoryStateView['storyCard'];
  /** The entry of story card `id` as the story now holds it, or null. */
  cardEntry(id: number): string | null;
}

export interface StoryLogDeps {
  dispatch(action: StoryAction): void;
  getState(): StoryStateView;
  /**
   * The store's `look`. When given, every lookup goes through it, so a card line costs no copy
   * of the story: the store appends in place only while nobody has been handed the tree.
   */
  look?<R>(looker: (look: StoryLook) => R): R;
  /** Asks the desktop for the player's attention (when the window does not have the focus). */
  attention?(): void;
  /**
   * The store's notices. When given, the settings and the `storyCard` slice are read once per
   * notice instead of once per line: the store appends story lines in place only while nobody
   * reads the state, so a read per line would cost a copy of the whole story per line.
   */
  subscribe?(listener: () => void): unknown;
  /** The store's `hold` (see `Batching.hold`): an open card's entry is written once per look. */
  hold?(type: ActionTypeName, write: () => void): void;
}

export interface StoryLog {
  /** A story line no extension claimed: into the open card, or into the story. */
  storyLine(line: string): void;
  /** Whether the line was a card, card-table or forge line; if so it has been dealt with. */
  cardLine(line: string): boolean;
  /** A card-family line already read by `parseCardLine`. */
  takeCardLine(card: CardLine): void;
  /** The player shared the card (its share button, which also sends "/share"). */
  share(id: number): void;
  /**
   * Another account's game begins (an account switch): no card stays open, no line is to be
   * skipped, no table, forge offer or death card stays up, and no share offer is held.
   */
  reset(): void;
}

export interface TableWithTalk extends TableState {
  readonly talk: string;
}

export type ForgePhase = 'offer' | 'working' | 'done';

export interface ForgeOffer {
  readonly pieces: readonly ForgePiece[];
  readonly phase: ForgePhase;
  readonly chips: readonly Chip[];
}

/** Story cards are drawn only in the modern style, and only while the player keeps them on. */
export function storyCardsOn(settings: StoryStateView['settings']): boolean {
  const style = settings.uiStyle;
  return (style === undefined || style === '' || style === 'modern') && settings.storyCards !== false;
}

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/**
 * A realm line that begins like a card entry would be taken for one of ours (and could be
 * replaced by a card update); without its first control character it shows as the text it is.
 */
export function storyEntryOf(line: string): string {
  // Its first character first: every story line passes here, and hardly any begins with it.
  return line.charCodeAt(0) === 1 && line.startsWith(CARD_ENTRY_PREFIX) ? line.slice(1) : line;
}

/** What the card lines look at: whether cards are drawn, and the `storyCard` slice's fields. */
interface CardsView {
  readonly cardsOn: boolean;
  readonly openId: unknown;
  /** The table and the forge offer are kept as their actions brought them, never changed in place. */
  readonly bj: unknown;
  readonly forge: unknown;
}

const cardsViewOf = (look: StoryLook): CardsView => {
  const storyCard = look.slice('storyCard');
  return { cardsOn: storyCardsOn(look.slice('settings')), openId: storyCard.openId, bj: storyCard.bj, forge: storyCard.forge };
};

/** The table with its talk, written out: a spread takes the engine's slow road for every table line. */
function withTalk(t: TableState, talk: string): TableWithTalk {
  return t.hisTotal === undefined
    ? { you: t.you, him: t.him, yourTotal: t.yourTotal, wager: t.wager, purse: t.purse, phase: t.phase, result: t.result, back: t.back, staff: t.staff, talk }
    : { you: t.you, him: t.him, yourTotal: t.yourTotal, hisTotal: t.hisTotal, wager: t.wager, purse: t.purse, phase: t.phase, result: t.result, back: t.back, staff: t.staff, talk };
}

const NOT_FOUND = -1;

/** How an entry of ours ends while its card offers a share, and once it no longer does. */
const SHARE_OFFERED = ',"share":true}';
const SHARE_WITHDRAWN = ',"share":false}';

/** A card as the log keeps it (see `MadeCard`). */
function makeCard(
  id: number,
  kind: string,
  emblem: string,
  title: string,
  sub: string,
  lines: readonly string[],
  chips: readonly Chip[],
  extra: string,
  done: boolean,
  level?: number,
  percent?: number,
  share?: boolean,
  shared?: boolean,
): StoryCard {
  return new MadeCard(id, kind, emblem, title, sub, lines, chips, extra, done, level, percent, share, shared);
}

const withLines = (c: StoryCard, lines: readonly string[]): StoryCard =>
  makeCard(c.id, c.kind, c.emblem, c.title, c.sub, lines, c.chips, c.extra, c.done, c.level, c.percent, c.share, c.shared);

/** The card with its share marks changed; a list of lines of its own, as the open card's grows in place. */
const withShare = (c: StoryCard, share: boolean | undefined, shared: boolean | undefined): StoryCard =>
  makeCard(c.id, c.kind, c.emblem, c.title, c.sub, c.lines.slice(), c.chips, c.extra, c.done, c.level, c.percent, share, shared);

export function createStoryLog(deps: StoryLogDeps): StoryLog {
  const { getState } = deps;
  // Without the store's look, a look at what `getState` hands out: correct, only slower.
  const handedOut: StoryLook = {
    slice: ((name: 'settings' | 'storyCard') => getState()[name]) as StoryLook['slice'],
    cardEntry(id) {
      const story = getState().messages;
      const at = cardEntryAt(story, id);
      return at < 0 ? null : story[at];
    },
  };
  const look: <R>(looker: (look: StoryLook) => R) => R = deps.look ? (looker) => deps.look!(looker) : (looker) => looker(handedOut);

  // Only the store's notices and this log's own actions change what the view holds: inside a
  // batch of packets nothing else touches the settings or the `storyCard` slice.
  let view: CardsView | null = null;
  deps.subscribe?.(() => {
    view = null;
  });
  const attention = deps.attention;
  const cardsView = (): CardsView => {
    if (!deps.subscribe) return look(cardsViewOf);
    if (view === null) view = look(cardsViewOf);
    return view;
  };
  const dispatch = (action: StoryAction) => {
    if (CARD_SLICE_TYPES.has(action.type)) view = null;
    deps.dispatch(action);
  };
  /** `dispatch` of a plain story entry, for the story lines no card takes. */
  const addEntry = (message: string) => deps.dispatch({ type: T.ADD_MESSAGE, message });

  // The newest entry of a card whose entry is in the story, held back by the store until anyone
  // could tell (see `Batching.hold`): a fight's blows rewrite its entry once per blow, and only
  // the last of them can be seen (bench/pipeline/against.ts). While it waits the store reduces
  // nothing else, so the story is as it was when the card was found in it: the card is still
  // there. A newer entry of the same card takes the waiting one's place; every entry this log
  // writes for a card begins with that card's head, so the one replaced would have been found
  // and written over by the newer one, and leaves no trace.
  let waiting = false;
  let held = false;
  let pendingId = 0;
  let pendingEntry = '';
  const writePending = () => {
    if (!waiting) return;
    waiting = false;
    const message = pendingEntry;
    pendingEntry = '';
    deps.dispatch({ type: T.UPDATE_STORY_CARD, id: pendingId, message });
  };
  const heldWrite = () => {
    held = false;
    writePending();
  };
  /** Writes `entry` over the entry of card `id`, which is in the story. */
  const update = (id: number, entry: string) => {
    if (deps.hold === undefined) return dispatch({ type: T.UPDATE_STORY_CARD, id, message: entry });
    if (waiting && pendingId !== id) writePending();
    waiting = true;
    pendingId = id;
    pendingEntry = entry;
    if (held) return;
    held = true;
    deps.hold(T.UPDATE_STORY_CARD, heldWrite);
  };

  // Which card is open, held back by the store like a card's entry: a fight opens and closes
  // its card within one piece of text, and only the last mark can be seen. The mark is the
  // action's id alone, so a newer mark leaves no trace of the one it replaces. The log's view
  // of the slice (`cardsView`) may lag behind a held mark; only its `openId` could differ, and
  // that is read only where no mark is held (see `takeCardLine`).
  let openHeld = false;
  let openValue: number | undefined;
  const openAction = (id: number | undefined): StoryAction => (id === undefined ? { type: T.STORY_CARD_OPEN } : { type: T.STORY_CARD_OPEN, id });
  const writeOpen = () => {
    openHeld = false;
    dispatch(openAction(openValue));
  };
  /** Tells the store which card is open (none when `id` is undefined). */
  const setOpen = (id: number | undefined) => {
    if (deps.hold === undefined) return dispatch(openAction(id));
    openValue = id;
    if (openHeld) return;
    openHeld = true;
    deps.hold(T.STORY_CARD_OPEN, writeOpen);
  };

  // The open card's list of lines is the log's own: a line is pushed onto it rather than the
  // card copied with a longer list for every blow of a fight. So the open card is never kept
  // among the written cards below, and a copy of it made for anyone else gets its own list.
  let open: StoryCard | null = null;
  let lastFinished: StoryCard | null = null;
  let skipNext = false;
  let nextId = 1;
  let shareHolder: StoryCard | null = null;

  // The card `inStory` asks about, for one looker made once rather than one per question.
  let asked = 0;
  const holdsAsked = (l: StoryLook) => l.cardEntry(asked) !== null;
  const inStory = (id: number): boolean => {
    if (waiting && pendingId === id) return true;
    asked = id;
    return look(holdsAsked);
  };
  // The entries this log wrote last for its newest cards, each with the card it wrote out. An
  // entry in the story that is exactly one of these is that card: no need to read it back.
  // The last few, each in the place its id gives it: the log numbers its cards one after
  // another, so a new card takes the place of the one written sixteen cards before it.
  const WRITTEN_KEPT = 16;
  const writtenCards: ({ readonly card: StoryCard; readonly entry: string } | undefined)[] = new Array(WRITTEN_KEPT).fill(undefined);
  // Any number may come back from an entry the realm wrote; those share the first place.
  const placeOf = (id: number) => (Number.isInteger(id) ? id & (WRITTEN_KEPT - 1) : 0);
  function put(card: StoryCard, entry: string): string {
    // The open card's lines still grow: its entry is read back if anyone asks.
    if (open !== null && card.lines === open.lines) return entry;
    writtenCards[placeOf(card.id)] = { card, entry };
    return entry;
  }
  const writtenCard = (id: number) => {
    const written = writtenCards[placeOf(id)];
    return written !== undefined && written.card.id === id ? written : undefined;
  };

  /**
   * The card stored under `id` and its entry, as the story holds them now; `ours` when the
   * entry is the one this log last wrote for the card, from the card it holds.
   */
  const storedEntry = (id: number): { readonly card: StoryCard; readonly entry: string; readonly ours: boolean } | null => {
    const entry = look((l) => l.cardEntry(id));
    if (entry === null) return null;
    const written = writtenCard(id);
    if (written !== undefined && written.entry === entry) return { card: written.card, entry, ours: true };
    const card = readCardEntry(entry);
    return card === null ? null : { card, entry, ours: false };
  };
  const storedCard = (id: number): StoryCard | null => storedEntry(id)?.card ?? null;

  function write(card: StoryCard, entry = cardEntry(card), present = inStory(card.id)): void {
    put(card, entry);
    if (present) update(card.id, entry);
    else dispatch({ type: T.ADD_MESSAGE, message: entry });
  }

  // The entry last written for the open card, and where its list of lines ends in it. A card
  // gets a line at a time and is written anew each time: splicing the new line into the last
  // entry spares writing the whole record out again for every line (bench/pipeline/against.ts:
  // the router path takes 0.87x the time it takes writing each entry whole). Kept as the
  // entry's two parts, up to the end of its lines and from there on, so that a new line joins
  // them without copying what they hold; card-entry-splice.test.ts holds every spliced entry to
  // the record as JSON. `count` is how many of the card's lines the first part holds.
  let written: { card: StoryCard; head: string; tail: string; count: number } | null = null;

  function openEntry(card: StoryCard): string {
    const { entry, linesEnd, head, tail } = writeCardEntry(card);
    const count = card.lines.length;
    if (head !== undefined && tail !== undefined) written = { card, head, tail, count };
    else written = linesEnd >= 0 ? { card, head: entry.slice(0, linesEnd), tail: entry.slice(linesEnd), count } : null;
    return entry;
  }

  /** The entry of `card` once `line`, its newest line, joined its list. */
  function entryWithLine(card: StoryCard, line: string): string {
    const w = written;
    if (w === null || w.card !== card || w.count !== card.lines.length - 1) return openEntry(card);
    w.head += w.count === 0 ? jsonString(line) : ',' + jsonString(line);
    w.count++;
    return w.head + w.tail;
  }

  /** Keeps the page's copies of a card in step with a change made to it. */
  function replaceCopies(card: StoryCard): void {
    if (open?.id === card.id) open = card;
    if (lastFinished?.id === card.id) lastFinished = card;
    if (shareHolder?.id === card.id) shareHolder = card;
  }

  /** Only the newest card keeps its share offer. */
  function offerShare(card: StoryCard): void {
    const holder = shareHolder;
    if (holder && holder.id !== card.id && !holder.shared) {
      const found = storedEntry(holder.id);
      const stored = found?.card;
      if (found && stored && stored.share && !stored.shared) {
        const withdrawn = withShare(stored, false, stored.shared);
        // An entry of ours for a card without a shared mark ends in its share mark: only that changes.
        const entry =
          found.ours && stored instanceof MadeCard && stored.shared === undefined && found.entry.endsWith(SHARE_OFFERED)
            ? found.entry.slice(0, found.entry.length - SHARE_OFFERED.length) + SHARE_WITHDRAWN
            : cardEntry(withdrawn);
        dispatch({ type: T.UPDATE_STORY_CARD, id: withdrawn.id, message: put(withdrawn, entry) });
        replaceCopies(withdrawn);
      }
    }
    shareHolder = card;
  }

  function newCard(kind: string, emblem: string, title: string): StoryCard {
    return makeCard(nextId++, kind, emblem, title, '', [], [], '', false);
  }

  /** A fight card loses its kill lines to the victory card that follows it. */
  function takeBackKillLines(card: StoryCard | null): void {
    if (!card || card.kind !== 'fight' || !card.lines.some(isKillLine)) return;
    const cleaned = withLines(card, card.lines.filter((line) => !isKillLine(line)));
    replaceCopies(cleaned);
    if (inStory(cleaned.id)) write(cleaned);
  }

  function begin(kind: string, emblem: string, title: string): void {
    if (kind === 'victory') {
      dispatch({ type: T.TAKE_BACK_KILL_LINES });
      takeBackKillLines(open);
      takeBackKillLines(lastFinished);
    }
    open = newCard(kind, emblem, title);
    const entry = put(open, openEntry(open));
    dispatch({ type: T.ADD_MESSAGE, message: entry });
    // After the entry, so that the entry's write does not bring the mark out of its hold.
    setOpen(open.id);
  }

  function end(line: Extract<CardLine, { kind: 'end' }>): void {
    const forge = cardsView().forge;
    if (isRecord(forge) && forge.phase !== 'done') {
      dispatch({ type: T.STORY_FORGE, forge: { ...forge, phase: 'done', chips: line.chips } });
    }
    const card = open;
    open = null;
    setOpen(undefined);
    if (!card) return;
    const present = inStory(card.id);
    const finished = makeCard(
      card.id,
      card.kind,
      card.emblem,
      card.title,
      card.sub,
      // A fight whose entry has scrolled away would come back as a wall of blows: keep its result only.
      card.kind === 'fight' && !present ? [] : card.lines,
      line.chips,
      card.extra,
      true,
      line.level ?? card.level,
      line.percent ?? card.percent,
      line.share ? true : card.share,
      card.shared,
    );
    if (present || finished.chips.length > 0 || finished.lines.length > 0) {
      // The entry up to the end of its lines is the open card's last one: only the rest is new.
      const splice = written !== null && written.card === card && written.count === card.lines.length && finished.lines === card.lines ? written : null;
      const tail = splice === null ? null : writeCardTail(finished);
      write(finished, splice !== null && tail !== null ? splice.head + tail : cardEntry(finished), present);
    }
    // After the card's own entry: withdrawing the older offer first wrote out the entry the card
    // began with, only to write it over at once.
    if (finished.share) offerShare(finished);
    lastFinished = finished;
  }

  function oneLine(line: Extract<CardLine, { kind: 'one' }>): void {
    const id = nextId++;
    const card = makeCard(id, line.cardKind, line.emblem, line.title, line.sub, [], line.chips, line.extra, true, undefined, undefined, line.share ? true : undefined);
    if (card.share) offerShare(card);
    skipNext = true;
    if (card.kind === 'death') {
      // The overlay gets the record as it would read back from the story: only the fields it has.
      const death: StoryCard = { id, kind: card.kind, emblem: card.emblem, title: card.title, sub: card.sub, lines: [], chips: card.chips, extra: card.extra, done: true, ...(line.share ? { share: true } : {}) };
      dispatch({ type: T.STORY_CARD_DEATH, card: death });
    } else dispatch({ type: T.ADD_MESSAGE, message: put(card, cardEntry(card)) });
  }

  function talkOf(table: unknown): string {
    return isRecord(table) && typeof table.talk === 'string' ? table.talk : '';
  }

  function takeCardLine(line: CardLine): void {
    const state = cardsView();
    if (!state.cardsOn) {
      // Nothing of a card shows in a style that draws none; its lines are simply dropped.
      if (line.kind === 'begin' || line.kind === 'end' || line.kind === 'one') {
        open = null;
        skipNext = false;
        if (openHeld) openValue = undefined;
        else if (state.openId !== undefined) dispatch({ type: T.STORY_CARD_OPEN });
      } else {
        if (state.bj !== undefined) dispatch({ type: T.STORY_BJ });
        if (state.forge !== undefined) dispatch({ type: T.STORY_FORGE });
      }
      return;
    }
    switch (line.kind) {
      case 'begin':
        return begin(line.cardKind, line.emblem, line.title);
      case 'end':
        return end(line);
      case 'one':
        return oneLine(line);
      case 'table': {
        const bj = withTalk(line.table, talkOf(state.bj));
        return dispatch({ type: T.STORY_BJ, bj });
      }
      case 'tableEnd':
        return dispatch({ type: T.STORY_BJ });
      case 'forge': {
        const forge: ForgeOffer = { pieces: line.pieces, phase: 'offer', chips: [] };
        return dispatch({ type: T.STORY_FORGE, forge });
      }
    }
  }

  /** Whether the cards took the line (into a card, the table's talk, or away as a skipped line). */
  function capture(line: string, state: CardsView): boolean {
    const table = state.bj;
    if (isRecord(table)) {
      if (!isTableChatter(line)) dispatch({ type: T.STORY_BJ, bj: withTalk(table as unknown as TableState, line.trim()) });
      return true;
    }
    if (skipNext) {
      skipNext = false;
      return true;
    }
    if (!open) return false;
    const present = inStory(open.id);
    if (!present) {
      // The entry left the story (cleared, or pushed out by newer lines): the card starts afresh.
      const o = open;
      open = makeCard(nextId++, o.kind, o.emblem, o.title, o.sub, [], [], o.extra, false, o.level, o.percent, o.share, o.shared);
      setOpen(open.id);
    }
    const lines = open.lines as string[];
    if (lines.length === 0 && line.trim() === '') return true;
    const added = line.trimEnd();
    lines.push(added);
    const entry = entryWithLine(open, added);
    if (present) update(open.id, entry);
    else dispatch({ type: T.ADD_MESSAGE, message: entry });
    return true;
  }

  function reset(): void {
    open = null;
    lastFinished = null;
    skipNext = false;
    shareHolder = null;
    written = null;
    writtenCards.fill(undefined);
    view = null;
    const cards = look((l) => l.slice('storyCard'));
    if (cards.openId !== undefined) deps.dispatch({ type: T.STORY_CARD_OPEN });
    if (cards.death !== undefined) deps.dispatch({ type: T.STORY_CARD_DEATH });
    if (cards.bj !== undefined) deps.dispatch({ type: T.STORY_BJ });
    if (cards.forge !== undefined) deps.dispatch({ type: T.STORY_FORGE });
  }

  return {
    reset,
    storyLine(line) {
      if (attention !== undefined) attention();
      const state = cardsView();
      // Nearly every line finds no table, no line to skip and no open card: no capture to try.
      if (state.cardsOn && (open !== null || skipNext || state.bj !== undefined) && capture(line, state)) return;
      addEntry(storyEntryOf(line));
    },
    cardLine(line) {
      const card = parseCardLine(line);
      if (!card) return false;
      takeCardLine(card);
      return true;
    },
    takeCardLine,
    share(id) {
      const stored = storedCard(id);
      const known = stored ?? [shareHolder, lastFinished, open].find((card) => card?.id === id) ?? null;
      if (!known) return;
      const shared = withShare(known, known.share, true);
      replaceCopies(shared);
      if (stored) dispatch({ type: T.UPDATE_STORY_CARD, id, message: put(shared, cardEntry(shared)) });
    },
  };
}
