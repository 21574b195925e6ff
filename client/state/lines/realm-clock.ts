// The realm goal line and the realm clock sentences. The clock sentences are plain English from
// the realm; older screens show them as they are, so in the legacy style they also stay in the
// story.
import { digitsIn, numberOr, trimLineEnd, upperFirst } from './text.ts';
import { NO_EFFECTS, recognised, rowOf, uiStyleOf, type LineAction, type LineRow } from './types.ts';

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
  const text = trimLineEnd(line);
  const progressEnd = text.indexOf(':', GOAL_PREFIX.length);
  const targetEnd = progressEnd < 0 ? -1 : text.indexOf(':', progressEnd + 1);
  const endsEnd = targetEnd < 0 ? -1 : text.indexOf(':', targetEnd + 1);
  const bonusEnd = endsEnd < 0 ? -1 : text.indexOf(':', endsEnd + 1);
  if (bonusEnd < 0) return null;
  const progress = digitsIn(text, GOAL_PREFIX.length, progressEnd);
  const target = digitsIn(text, progressEnd + 1, targetEnd);
  const ends = digitsIn(text, targetEnd + 1, endsEnd);
  const bonusUntil = digitsIn(text, endsEnd + 1, bonusEnd);
  if (progress < 0 || target < 0 || ends < 0 || bonusUntil < 0) return null;
  return recognised([{ type: 'UPDATE_REALM_GOAL', data: { progress, target, ends, bonusUntil, top: parseGoalTop(text.slice(bonusEnd + 1)) } }]);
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
const DATE_PREFIX = 'Realm date: ';
const EVENT_PREFIX = 'Season event: ';
const EFFECTS_PREFIX = 'Season effect';
const UNAVAILABLE = 'Realm time unavailable.';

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

function timeAction(text: string, now: number): LineAction | null {
  // (\d{1,2}):(\d{2}) \((Day|Night)\), then the season.
  let at = TIME_PREFIX.length;
  const hourEnd = isDigitCode(text.charCodeAt(at + 1)) ? at + 2 : at + 1;
  if (!isDigitCode(text.charCodeAt(at)) || text.charCodeAt(hourEnd) !== 58 /* : */) return null;
  const hour = digitsIn(text, at, hourEnd);
  at = hourEnd + 1;
  if (!isDigitCode(text.charCodeAt(at)) || !isDigitCode(text.charCodeAt(at + 1))) return null;
  const minute = digitsIn(text, at, at + 2);
  at += 2;
  if (!text.startsWith(' (', at)) return null;
  at += 2;
  let night: boolean;
  if (text.startsWith('Day), ', at)) {
    night = false;
    at += 'Day), '.length;
  } else if (text.startsWith('Night), ', at)) {
    night = true;
    at += 'Night), '.length;
  } else {
    return null;
  }
  const season = beforeStop(text, at, false);
  if (season === null) return null;
  return {
    type: 'UPDATE_REALM_CLOCK',
    data: { minute: hour * 60 + minute, receivedAt: now, night, season, effects: [], event: undefined },
  };
}

function eventAction(text: string): LineAction | null {
  // ([^;]+); then the effect.
  const semicolon = text.indexOf(';', EVENT_PREFIX.length);
  if (semicolon <= EVENT_PREFIX.length || text.charCodeAt(semicolon + 1) !== 32 /* blank */) return null;
  const said = beforeStop(text, semicolon + 2, true);
  if (said === null) return null;
  const effect = said.endsWith(' total') ? said.slice(0, -' total'.length) : said;
  return { type: 'UPDATE_REALM_CLOCK', data: { event: { name: text.slice(EVENT_PREFIX.length, semicolon).trim(), effect: upperFirst(effect) } } };
}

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

function clockAction(text: string, now: number): LineAction | null {
  if (text.startsWith(TIME_PREFIX)) return timeAction(text, now);
  if (text.startsWith(DATE_PREFIX)) {
    const date = beforeStop(text, DATE_PREFIX.length, false);
    return date === null ? null : { type: 'UPDATE_REALM_CLOCK', data: { date } };
  }
  if (text.startsWith(EVENT_PREFIX)) return eventAction(text);
  if (text.startsWith(EFFECTS_PREFIX)) {
    // "Season effect: " or "Season effects: ".
    let at = EFFECTS_PREFIX.length;
    if (text.charCodeAt(at) === 115 /* s */) at++;
    if (!text.startsWith(': ', at)) return null;
    const list = beforeStop(text, at + 2, true);
    return list === null ? null : { type: 'UPDATE_REALM_CLOCK', data: { effects: effectsList(list) } };
  }
  if (text === UNAVAILABLE) return { type: 'RESET_REALM_CLOCK' };
  return null;
}

export const clockRow: LineRow = (line, ctx) => {
  if (!line.startsWith('Realm ') && !line.startsWith('Season ')) return null;
  const action = clockAction(trimLineEnd(line), ctx.now);
  if (!action) return null;
  return { actions: [action], effects: NO_EFFECTS, alsoStory: uiStyleOf(ctx.state) === 'legacy' };
};
