import { ActionType as T } from '../actions.ts';
import { sliceReducer } from './slice-reducer.ts';
import { NO_GROWTH, type Attachment, type Growth } from '../growth.ts';
import { isKillLine } from '../story/kill-lines.ts';

export const STORY_LIMIT = 500;

/** The start of every story card entry; its JSON record follows. */
export const CARD_ENTRY_PREFIX = '\u0001CARD';

export type MessagesState = readonly string[];

export const initialMessages: MessagesState = Object.freeze([] as string[]);

// One reading of a kill line for the story and for the cards that take them back.
export { isKillLine };

/**
 * Where the story's trailing kill lines (and the blank lines among them) begin; its length when
 * it ends in none. The first `gone` entries are no longer the story's (see `pendingTrim`).
 */
function trailingKillLinesAt(story: MessagesState, gone = 0): number {
  let cut = story.length;
  let killed = false;
  while (cut > gone) {
    const entry = story[cut - 1];
    if (entry.trim() === '') cut--;
    else if (isKillLine(entry)) {
      killed = true;
      cut--;
    } else break;
  }
  return killed ? cut : story.length;
}

/** The story without its trailing kill lines and the blank lines among them. */
export function withoutTrailingKillLines(story: MessagesState): MessagesState {
  const cut = trailingKillLinesAt(story);
  return cut === story.length ? story : story.slice(0, cut);
}

// Where the card entries of the story are, kept by each store beside its growth (see
// `CARD_MARKS`). A card update replaces the first entry of its card, and a story is mostly plain
// lines: reading all 500 from the start for every line written into an open card was the
// dearest step of the story road (bench/pipeline/against.ts: the router path takes 0.64x the
// time it takes counting the marks afresh for every look). The marks follow one list at a
// time (the story as the store holds it now) through its in-place growth and its copies; any
// other list is read in full once and then followed.
//
// Invariant: when `marked` is not null, `marks[k] - base` for every k are exactly the
// positions in `marked` whose entry begins with U+0001, in ascending order; `markIds[k]` is
// the text between that entry's `{"id":` and the next comma (null when it has no such head);
// `idCounts` counts the marks by that text. Each mark is read from its entry, never taken from
// what the action says the entry is.
class CardMarks {
  marked: MessagesState | null = null;
  /** The followed story's length as the marks know it: a list changed by other hands shows here. */
  markedLength = 0;
  marks: number[] = [];
  markIds: (string | null)[] = [];
  readonly idCounts = new Map<string, number>();
  /** Entries dropped from the head of the followed story since its marks were first counted. */
  base = 0;

  /** Whether the marks follow `story` as it stands. */
  follows(story: MessagesState): boolean {
    return story === this.marked && story.length === this.markedLength;
  }

  private count(idText: string | null, by: number): void {
    if (idText === null) return;
    const n = (this.idCounts.get(idText) ?? 0) + by;
    if (n === 0) this.idCounts.delete(idText);
    else this.idCounts.set(idText, n);
  }

  addMark(at: number, idText: string | null): void {
    this.marks.push(at);
    this.markIds.push(idText);
    this.count(idText, 1);
  }

  /** Forgets the marks from `k` on, `n` of them. */
  private dropMarks(k: number, n: number): void {
    for (let i = k; i < k + n; i++) this.count(this.markIds[i], -1);
    this.marks.splice(k, n);
    this.markIds.splice(k, n);
  }

  private markAll(story: MessagesState): void {
    this.marked = story;
    this.markedLength = story.length;
    this.base = 0;
    this.marks = [];
    this.markIds = [];
    this.idCounts.clear();
    for (let i = 0; i < story.length; i++) if (isCardLike(story[i])) this.addMark(i, idTextOf(story[i]));
  }

  /** Marks that describe `story`, counted afresh unless they already follow it. */
  markedFor(story: MessagesState): void {
    if (!this.follows(story)) this.markAll(story);
  }

  private dropBefore(): void {
    let gone = 0;
    while (gone < this.marks.length && this.marks[gone] < this.base) gone++;
    if (gone > 0) this.dropMarks(0, gone);
  }

  /** The followed story became `next`: `dropped` entries left its head, and `entry` was appended. */
  followAppend(next: MessagesState, dropped: number, entry: string): void {
    this.marked = next;
    this.markedLength = next.length;
    this.base += dropped;
    if (isCardLike(entry)) this.addMark(this.base + next.length - 1, idTextOf(entry));
    this.dropBefore();
  }

  /** The followed story lost its entries from `next.length` on. */
  followCut(next: MessagesState): void {
    this.marked = next;
    this.markedLength = next.length;
    let keep = this.marks.length;
    while (keep > 0 && this.marks[keep - 1] - this.base >= next.length) keep--;
    if (keep < this.marks.length) this.dropMarks(keep, this.marks.length - keep);
  }

  /** The followed story, changed in place, lost `dropped` entries from its head. */
  readonly followTrim = (story: readonly unknown[], dropped: number): void => {
    if (story !== this.marked) return;
    this.markedLength = story.length;
    this.base += dropped;
    this.dropBefore();
  };

  /** Which mark holds the first entry of card `idText` at or after position `from`, or -1. */
  firstMarkOf(story: MessagesState, idText: string, from: number): number {
    const first = this.base + from;
    const { marks, markIds } = this;
    // An id holding a comma would reach past the head's own comma: only a full comparison can tell.
    if (idText.includes(',')) {
      const head = `${ID_HEAD}${idText},`;
      for (let k = 0; k < marks.length; k++) if (marks[k] >= first && story[marks[k] - this.base].startsWith(head)) return k;
      return -1;
    }
    const n = this.idCounts.get(idText);
    if (n === undefined) return -1;
    // A card has one entry but for a realm that wrote look-alikes; the one is near the end.
    if (n === 1) {
      for (let k = marks.length - 1; k >= 0; k--) if (markIds[k] === idText) return marks[k] >= first ? k : -1;
    }
    for (let k = 0; k < marks.length; k++) if (markIds[k] === idText && marks[k] >= first) return k;
    return -1;
  }

  lastMarkedAt(story: MessagesState, id: string | number): number {
    this.markedFor(story);
    const idText = String(id);
    const { marks, markIds } = this;
    if (idText.includes(',')) {
      const head = `${ID_HEAD}${idText},`;
      for (let k = marks.length - 1; k >= 0; k--) if (story[marks[k] - this.base].startsWith(head)) return marks[k] - this.base;
      return -1;
    }
    if (!this.idCounts.has(idText)) return -1;
    for (let k = marks.length - 1; k >= 0; k--) if (markIds[k] === idText) return marks[k] - this.base;
    return -1;
  }

  /** Mark `k`'s entry was replaced by `entry`. */
  replaced(k: number, entry: string): void {
    const idText = isCardLike(entry) ? idTextOf(entry) : undefined;
    if (idText !== undefined) {
      if (idText !== this.markIds[k]) {
        this.count(this.markIds[k], -1);
        this.count(idText, 1);
        this.markIds[k] = idText;
      }
    } else {
      this.count(this.markIds[k], -1);
      this.marks.splice(k, 1);
      this.markIds.splice(k, 1);
    }
  }
}

/** Each store's card marks, kept beside its growth; a reducer alone counts them afresh. */
export const CARD_MARKS: Attachment<CardMarks> = { make: () => new CardMarks() };

const ID_HEAD = `${CARD_ENTRY_PREFIX}{"id":`;

const isCardLike = (entry: string) => entry.charCodeAt(0) === 1;

/** The id text of a card entry's head, or null when the entry has no card head. */
function idTextOf(entry: string): string | null {
  if (!entry.startsWith(ID_HEAD)) return null;
  const comma = entry.indexOf(',', ID_HEAD.length);
  return comma < 0 ? null : entry.slice(ID_HEAD.length, comma);
}

function addMessage(state: MessagesState, message: string, growth: Growth): MessagesState {
  const marks = growth.attached(CARD_MARKS);
  const followed = marks.follows(state);
  const before = state.length;
  const next = growth.appendCapped(state, message, STORY_LIMIT, marks.followTrim);
  if (followed) {
    // A copy starts at the limit; entries trimmed in place were reported as they went.
    if (next !== state) marks.followAppend(next, before + 1 - next.length, message);
    else {
      marks.markedLength = next.length;
      if (isCardLike(message)) marks.addMark(marks.base + next.length - 1, idTextOf(message));
    }
  }
  return next;
}

/**
 * Where the last entry of card `id` is in `story` as a batch of `growth` may hold it, run past
 * its limit: the entries it is due to lose count as gone, and nothing is trimmed to find out.
 * -1 when there is none. The story log's way to find a card again without reading the plain
 * lines in between.
 */
export function cardEntryAt(story: MessagesState, id: string | number, growth: Growth = NO_GROWTH): number {
  const at = growth.attached(CARD_MARKS).lastMarkedAt(story, id);
  return at >= 0 && at >= growth.pendingTrim(story) ? at : -1;
}

/** Whether the story holds an entry of card `id` (see `cardEntryAt`). */
export function hasCardEntry(story: MessagesState, id: string | number, growth: Growth = NO_GROWTH): boolean {
  return cardEntryAt(story, id, growth) >= 0;
}

function updateStoryCard(state: MessagesState, id: unknown, message: string, growth: Growth): MessagesState {
  // The story as the batch holds it, untrimmed: its first entries that are due to go are gone
  // already for this search, and a card line does not trim the story each time.
  const marks = growth.attached(CARD_MARKS);
  marks.markedFor(state);
  const k = marks.firstMarkOf(state, String(id), growth.pendingTrim(state));
  if (k < 0) return state;
  const next = growth.replaceAt(state, marks.marks[k] - marks.base, message);
  marks.marked = next;
  marks.replaced(k, message);
  return next;
}

function takeBackKillLines(state: MessagesState, growth: Growth): MessagesState {
  // Cut at the end of the story as the batch holds it, past its limit: trimming its head first
  // moved the whole story for every victory.
  const cut = trailingKillLinesAt(state, growth.pendingTrim(state));
  if (cut === state.length) return state;
  const marks = growth.attached(CARD_MARKS);
  const followed = marks.follows(state);
  const next = growth.truncated(state, cut);
  if (followed) marks.followCut(next);
  return next;
}

export const messagesReducer = sliceReducer<MessagesState>(initialMessages, {
  [T.ADD_MESSAGE]: (state, action, growth) => (typeof action.message === 'string' ? addMessage(state, action.message, growth) : state),
  [T.CLEAR_MESSAGES]: (state) => (state.length === 0 ? state : initialMessages),
  [T.TAKE_BACK_KILL_LINES]: (state, _action, growth) => takeBackKillLines(state, growth),
  [T.UPDATE_STORY_CARD]: (state, action, growth) => {
    if (typeof action.message !== 'string' || action.id === undefined || action.id === null) return state;
    return updateStoryCard(state, action.id, action.message, growth);
  },
});
