import { ActionType as T } from '../actions.ts';
import { sliceReducer } from './slice-reducer.ts';
import { appendCapped, pendingTrim, replaceAt, settle, truncated } from '../append-scope.ts';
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

// Where the card entries of the current story are. A card update replaces the first entry of
// its card, and a story is mostly plain lines: reading all 500 from the start for every line
// written into an open card was the dearest step of the story road. The marks follow one list
// at a time (the story as the store holds it now) through its in-place growth and its copies;
// any other list is read in full once and then followed.
//
// Invariant: when `marked` is not null, `marks[k] - base` for every k are exactly the
// positions in `marked` whose entry begins with U+0001, in ascending order; `markIds[k]` is
// the text between that entry's `{"id":` and the next comma (null when it has no such head);
// `idCounts` counts the marks by that text. Lists change only in place while a batch owns them
// (append-scope.ts), and only through the handlers below.
let marked: MessagesState | null = null;
/** The followed story's length as the marks know it: a list changed by other hands shows here. */
let markedLength = 0;
let marks: number[] = [];
let markIds: (string | null)[] = [];
const idCounts = new Map<string, number>();
/** Entries dropped from the head of the followed story since its marks were first counted. */
let base = 0;

const ID_HEAD = `${CARD_ENTRY_PREFIX}{"id":`;

const isCardLike = (entry: string) => entry.charCodeAt(0) === 1;

/**
 * The mark of an entry: undefined for a plain line, else its id text (null when it has no card
 * head). `entryOf` is the card whose entry the story log says this is: then the entry is not
 * read at all. The story log builds its entries from many pieces, and the first look at any
 * character of one copies them all into one string, a copy nobody may ever need.
 */
function markOf(entry: string, entryOf: unknown): string | null | undefined {
  // A whole number is written the same in the entry's head as here.
  if (Number.isSafeInteger(entryOf)) return String(entryOf);
  return isCardLike(entry) ? idTextOf(entry) : undefined;
}

/** The id text of a card entry's head, or null when the entry has no card head. */
function idTextOf(entry: string): string | null {
  if (!entry.startsWith(ID_HEAD)) return null;
  const comma = entry.indexOf(',', ID_HEAD.length);
  return comma < 0 ? null : entry.slice(ID_HEAD.length, comma);
}

function count(idText: string | null, by: number): void {
  if (idText === null) return;
  const n = (idCounts.get(idText) ?? 0) + by;
  if (n === 0) idCounts.delete(idText);
  else idCounts.set(idText, n);
}

function addMark(at: number, idText: string | null): void {
  marks.push(at);
  markIds.push(idText);
  count(idText, 1);
}

/** Forgets the marks from `k` on, `n` of them. */
function dropMarks(k: number, n: number): void {
  for (let i = k; i < k + n; i++) count(markIds[i], -1);
  marks.splice(k, n);
  markIds.splice(k, n);
}

function markAll(story: MessagesState): void {
  marked = story;
  markedLength = story.length;
  base = 0;
  marks = [];
  markIds = [];
  idCounts.clear();
  for (let i = 0; i < story.length; i++) if (isCardLike(story[i])) addMark(i, idTextOf(story[i]));
}

/** Marks that describe `story`, counted afresh unless they already follow it. */
function markedFor(story: MessagesState): void {
  if (story !== marked || story.length !== markedLength) markAll(story);
}

/** The followed story became `next`: `dropped` entries left its head, and one with `mark` was appended. */
function followAppend(next: MessagesState, dropped: number, mark: string | null | undefined): void {
  marked = next;
  markedLength = next.length;
  base += dropped;
  if (mark !== undefined) addMark(base + next.length - 1, mark);
  let gone = 0;
  while (gone < marks.length && marks[gone] < base) gone++;
  if (gone > 0) dropMarks(0, gone);
}

/** The followed story lost its entries from `next.length` on. */
function followCut(next: MessagesState): void {
  marked = next;
  markedLength = next.length;
  let keep = marks.length;
  while (keep > 0 && marks[keep - 1] - base >= next.length) keep--;
  if (keep < marks.length) dropMarks(keep, marks.length - keep);
}

/** The followed story, changed in place, lost `dropped` entries from its head. */
function followTrim(story: readonly unknown[], dropped: number): void {
  if (story !== marked) return;
  markedLength = story.length;
  base += dropped;
  let gone = 0;
  while (gone < marks.length && marks[gone] < base) gone++;
  if (gone > 0) dropMarks(0, gone);
}

function addMessage(state: MessagesState, message: string, entryOf: unknown): MessagesState {
  const followed = state === marked && state.length === markedLength;
  const before = state.length;
  const next = appendCapped(state, message, STORY_LIMIT, followTrim);
  if (followed) {
    const mark = markOf(message, entryOf);
    // A copy starts at the limit; entries trimmed in place were reported as they went.
    if (next !== state) followAppend(next, before + 1 - next.length, mark);
    else {
      markedLength = next.length;
      if (mark !== undefined) addMark(base + next.length - 1, mark);
    }
  }
  return next;
}

/** Which mark holds the first entry of card `idText` at or after position `from`, or -1. */
function firstMarkOf(story: MessagesState, idText: string, from: number): number {
  const first = base + from;
  // An id holding a comma would reach past the head's own comma: only a full comparison can tell.
  if (idText.includes(',')) {
    const head = `${ID_HEAD}${idText},`;
    for (let k = 0; k < marks.length; k++) if (marks[k] >= first && story[marks[k] - base].startsWith(head)) return k;
    return -1;
  }
  const n = idCounts.get(idText);
  if (n === undefined) return -1;
  // A card has one entry but for a realm that wrote look-alikes; the one is near the end.
  if (n === 1) {
    for (let k = marks.length - 1; k >= 0; k--) if (markIds[k] === idText) return marks[k] >= first ? k : -1;
  }
  for (let k = 0; k < marks.length; k++) if (markIds[k] === idText && marks[k] >= first) return k;
  return -1;
}

/**
 * Where the last entry of card `id` is in `story`, or -1: the story log's way to find a card
 * again without reading the plain lines in between.
 */
export function lastCardEntryAt(story: MessagesState, id: string | number): number {
  settle();
  return lastMarkedAt(story, id);
}

/**
 * Whether the story holds an entry of card `id`. Unlike `lastCardEntryAt` it takes the story
 * as a batch may hold it, run past its limit (see `Batching.peek`): the entries it is due to
 * lose count as gone, and nothing is trimmed to find out.
 */
export function hasCardEntry(story: MessagesState, id: string | number): boolean {
  return cardEntryAt(story, id) >= 0;
}

/** Where the last entry of card `id` is in `story` as a batch may hold it (see `hasCardEntry`), or -1. */
export function cardEntryAt(story: MessagesState, id: string | number): number {
  const at = lastMarkedAt(story, id);
  return at >= 0 && at >= pendingTrim(story) ? at : -1;
}

function lastMarkedAt(story: MessagesState, id: string | number): number {
  markedFor(story);
  const idText = String(id);
  if (idText.includes(',')) {
    const head = `${ID_HEAD}${idText},`;
    for (let k = marks.length - 1; k >= 0; k--) if (story[marks[k] - base].startsWith(head)) return marks[k] - base;
    return -1;
  }
  if (!idCounts.has(idText)) return -1;
  for (let k = marks.length - 1; k >= 0; k--) if (markIds[k] === idText) return marks[k] - base;
  return -1;
}

function updateStoryCard(state: MessagesState, id: unknown, message: string, entryOf: unknown): MessagesState {
  // The story as the batch holds it, untrimmed: its first entries that are due to go are gone
  // already for this search, and a card line does not trim the story each time.
  markedFor(state);
  const k = firstMarkOf(state, String(id), pendingTrim(state));
  if (k < 0) return state;
  const next = replaceAt(state, marks[k] - base, message);
  marked = next;
  const idText = markOf(message, entryOf);
  if (idText !== undefined) {
    if (idText !== markIds[k]) {
      count(markIds[k], -1);
      count(idText, 1);
      markIds[k] = idText;
    }
  } else {
    count(markIds[k], -1);
    marks.splice(k, 1);
    markIds.splice(k, 1);
  }
  return next;
}

function takeBackKillLines(state: MessagesState): MessagesState {
  // Cut at the end of the story as the batch holds it, past its limit: trimming its head first
  // moved the whole story for every victory.
  const cut = trailingKillLinesAt(state, pendingTrim(state));
  if (cut === state.length) return state;
  const followed = state === marked && state.length === markedLength;
  const next = truncated(state, cut);
  if (followed) followCut(next);
  return next;
}

export const messagesReducer = sliceReducer<MessagesState>(initialMessages, {
  [T.ADD_MESSAGE]: (state, action) => (typeof action.message === 'string' ? addMessage(state, action.message, action.entryOf) : state),
  [T.CLEAR_MESSAGES]: (state) => (state.length === 0 ? state : initialMessages),
  [T.TAKE_BACK_KILL_LINES]: takeBackKillLines,
  [T.UPDATE_STORY_CARD]: (state, action) => {
    if (typeof action.message !== 'string' || action.id === undefined || action.id === null) return state;
    return updateStoryCard(state, action.id, action.message, action.entryOf);
  },
});
