// The realm goal line and the realm clock sentences. The clock sentences are plain English from
// the realm; older screens show them as they are, so in the legacy style they also stay in the
// story.
import { ActionType as T } from '../actions.ts';
import { ColonFields, digitsIn, numberOr, trimLineEnd, upperFirst } from './text.ts';
import { NO_EFFECTS, recognised, rowOf, uiStyleOf, type LineAction, type LineContext, type LineRow, type Recognised } from './types.ts';

export interface GoalEntry {
  readonly name: string;
  readonly kills: number;
}

export function parseGoalTop(list: string): GoalEntry[] {
  const top: GoalEntry[] = [];
  // Entry by entry at the commas, without the array of entries a split would make.
  for (let from = 0; from <= list.length; ) {
    let to = list.indexOf(',', from);
    if (to < 0) to = list.length;
    // The entry's last "=", looked for within the entry only: a search running on into the
    // entries before it would make a long list of names without kills quadratic.
    let at = to - 1;
    while (at >= from && list.charCodeAt(at) !== 61 /* = */) at--;
    const named = at < from ? to : at;
    if (named > from) top.push({ name: list.slice(from, named), kills: at < from ? 0 : numberOr(list.slice(at + 1, to), 0) });
    from = to + 1;
  }
  return top;
}

// TALVANE_GOAL:(\d+):(\d+):(\d+):(\d+):(.*), read field by field at its colons: no digits field
// holds one, and the list is the rest of the line.
const GOAL_PREFIX = 'TALVANE_GOAL:';

const readGoal: LineRow = (line) => {
  const fields = new ColonFields(trimLineEnd(line), GOAL_PREFIX.length);
  const progress = fields.digits();
  const target = fields.digits();
  const ends = fields.digits();
  const bonusUntil = fields.digits();
  if (!fields.ok) return null;
  return recognised([{ type: T.UPDATE_REALM_GOAL, data: { progress, target, ends, bonusUntil, top: parseGoalTop(fields.rest()) } }]);
};

export const goalRow = rowOf([['GOAL:', readGoal]]);

// Each sentence is read on the line without its trailing white space, so its own end is the
// line's. The forms, by their beginnings (which no two share):
//   Realm time: (\d{1,2}):(\d{2}) \((Day|Night)\), (.+?)\.
//   Realm date: (.+?)\.
//   Season event: ([^;]+); (.+?)\.?
//   Season effects?: (.+?)\.?
//   Realm time unavailable.
// A lazy "(.+?)" before the final "\." (or "\.?") is all the rest but that full stop, and never
// empty: `beforeStop` below.
const TIME_PREFIX = 'Realm time: ';
const EVENT_PREFIX = 'Season event: ';

/**
 * `(.+?)\.$` (`optional` false) or `(.+?)\.?$` (true) on `text` from `from`: the rest without
 * its final full stop, or null. The group takes at least one character, the stop included.
 */
function beforeStop(text: string, from: number, optional: boolean): string | null {
  const n = text.length;
  if (n - from >= 2 && text.charCodeAt(n - 1) === 46 /* . */) return text.slice(from, n - 1);
  return optional && n - from >= 1 ? text.slice(from) : null;
}

const isDigitCode = (c: number) => c >= 48 && c <= 57;

const codesOf = (word: string): readonly number[] => Array.from({ length: word.length }, (_, i) => word.charCodeAt(i));
const DAY = codesOf(' (Day), ');
const NIGHT = codesOf(' (Night), ');

/** Whether `text` holds the characters `codes` at `at`. */
function hasAt(text: string, at: number, codes: readonly number[]): boolean {
  if (text.length - at < codes.length) return false;
  for (let i = 0; i < codes.length; i++) if (text.charCodeAt(at + i) !== codes[i]) return false;
  return true;
}

/** A clock sentence's one action; in the legacy style the sentence is shown in the story as well. */
function clock(action: LineAction, ctx: LineContext): Recognised {
  return { actions: [action], effects: NO_EFFECTS, alsoStory: uiStyleOf(ctx.state) === 'legacy' };
}

/** (\d{1,2}):(\d{2}) \((Day|Night)\), then the season. */
const readTime: LineRow = (line, ctx) => {
  const text = trimLineEnd(line);
  let at = TIME_PREFIX.length;
  const hourEnd = isDigitCode(text.charCodeAt(at + 1)) ? at + 2 : at + 1;
  if (!isDigitCode(text.charCodeAt(at)) || text.charCodeAt(hourEnd) !== 58 /* : */) return null;
  const hour = digitsIn(text, at, hourEnd);
  at = hourEnd + 1;
  if (!isDigitCode(text.charCodeAt(at)) || !isDigitCode(text.charCodeAt(at + 1))) return null;
  const minute = digitsIn(text, at, at + 2);
  at += 2;
  const night = text.charCodeAt(at + 2) === 78; /* N */
  const part = night ? NIGHT : DAY;
  if (!hasAt(text, at, part)) return null;
  at += part.length;
  const season = beforeStop(text, at, false);
  if (season === null) return null;
  return clock(
    { type: T.UPDATE_REALM_CLOCK, data: { minute: hour * 60 + minute, receivedAt: ctx.now, night, season, effects: [], event: undefined } },
    ctx,
  );
};

const readDate: LineRow = (line, ctx) => {
  const date = beforeStop(trimLineEnd(line), 'Realm date: '.length, false);
  return date === null ? null : clock({ type: T.UPDATE_REALM_CLOCK, data: { date } }, ctx);
};

/** ([^;]+); then the effect. */
const readEvent: LineRow = (line, ctx) => {
  const text = trimLineEnd(line);
  const semicolon = text.indexOf(';', EVENT_PREFIX.length);
  if (semicolon <= EVENT_PREFIX.length || text.charCodeAt(semicolon + 1) !== 32 /* blank */) return null;
  const said = beforeStop(text, semicolon + 2, true);
  if (said === null) return null;
  const effect = said.endsWith(' total') ? said.slice(0, -' total'.length) : said;
  const event = { name: text.slice(EVENT_PREFIX.length, semicolon).trim(), effect: upperFirst(effect) };
  return clock({ type: T.UPDATE_REALM_CLOCK, data: { event } }, ctx);
};

/** The effects list split at each ";" and the white space after it (as `split(/;\s*\/)` does). */
function effectsList(list: string): string[] {
  const effects: string[] = [];
  let from = 0;
  for (;;) {
    const semicolon = list.indexOf(';', from);
    const piece = semicolon < 0 ? list.slice(from) : list.slice(from, semicolon);
    // White space after a semicolon belongs to the separator; before the first piece it stays.
    effects.push(upperFirst(from === 0 ? piece : piece.trimStart()));
    if (semicolon < 0) return effects;
    from = semicolon + 1;
  }
}

/** "Season effect: " or "Season effects: ", then the list. */
const readEffects = (prefix: string): LineRow => (line, ctx) => {
  const list = beforeStop(trimLineEnd(line), prefix.length, true);
  return list === null ? null : clock({ type: T.UPDATE_REALM_CLOCK, data: { effects: effectsList(list) } }, ctx);
};

export const clockRow = rowOf(
  [
    [TIME_PREFIX, readTime],
    ['Realm date: ', readDate],
    [EVENT_PREFIX, readEvent],
    ['Season effects: ', readEffects('Season effects: ')],
    ['Season effect: ', readEffects('Season effect: ')],
    ['Realm time unavailable.', (line, ctx) => (trimLineEnd(line) === 'Realm time unavailable.' ? clock({ type: T.RESET_REALM_CLOCK }, ctx) : null)],
  ],
  '',
);
