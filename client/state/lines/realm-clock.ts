// The realm goal line and the realm clock sentences. The clock sentences are plain English from
// the realm; older screens show them as they are, so in the legacy style they also stay in the
// story.
import { digits, numberOr, trimLineEnd, upperFirst } from './text.ts';
import { recognised, uiStyleOf, type LineAction, type LineRow } from './types.ts';

const GOAL = /^TALVANE_GOAL:(\d+):(\d+):(\d+):(\d+):(.*)$/s;

export interface GoalEntry {
  readonly name: string;
  readonly kills: number;
}

export function parseGoalTop(list: string): GoalEntry[] {
  const top: GoalEntry[] = [];
  for (const entry of list.split(',')) {
    const at = entry.lastIndexOf('=');
    const name = at < 0 ? entry : entry.slice(0, at);
    if (name === '') continue;
    top.push({ name, kills: at < 0 ? 0 : numberOr(entry.slice(at + 1), 0) });
  }
  return top;
}

export const goalRow: LineRow = (line) => {
  if (!line.startsWith('TALVANE_GOAL:')) return null;
  const m = GOAL.exec(trimLineEnd(line));
  if (!m) return null;
  const [progress, target, ends, bonusUntil] = [m[1], m[2], m[3], m[4]].map(digits);
  if (progress === null || target === null || ends === null || bonusUntil === null) return null;
  return recognised([{ type: 'UPDATE_REALM_GOAL', data: { progress, target, ends, bonusUntil, top: parseGoalTop(m[5]) } }]);
};

// Tried on the line without its trailing white space, so each pattern's own end is the line's.
const TIME = /^Realm time: (\d{1,2}):(\d{2}) \((Day|Night)\), (.+?)\.$/s;
const DATE = /^Realm date: (.+?)\.$/s;
const EVENT = /^Season event: ([^;]+); (.+?)\.?$/s;
const EFFECTS = /^Season effects?: (.+?)\.?$/s;
const UNAVAILABLE = 'Realm time unavailable.';

function clockAction(text: string, now: number): LineAction | null {
  let m = TIME.exec(text);
  if (m) {
    return {
      type: 'UPDATE_REALM_CLOCK',
      data: {
        minute: Number(m[1]) * 60 + Number(m[2]),
        receivedAt: now,
        night: m[3] === 'Night',
        season: m[4],
        effects: [],
        event: undefined,
      },
    };
  }
  m = DATE.exec(text);
  if (m) return { type: 'UPDATE_REALM_CLOCK', data: { date: m[1] } };
  m = EVENT.exec(text);
  if (m) {
    const effect = m[2].endsWith(' total') ? m[2].slice(0, -' total'.length) : m[2];
    return { type: 'UPDATE_REALM_CLOCK', data: { event: { name: m[1].trim(), effect: upperFirst(effect) } } };
  }
  m = EFFECTS.exec(text);
  if (m) return { type: 'UPDATE_REALM_CLOCK', data: { effects: m[1].split(/;\s*/).map(upperFirst) } };
  if (text === UNAVAILABLE) return { type: 'RESET_REALM_CLOCK' };
  return null;
}

export const clockRow: LineRow = (line, ctx) => {
  if (!line.startsWith('Realm ') && !line.startsWith('Season ')) return null;
  const action = clockAction(trimLineEnd(line), ctx.now);
  if (!action) return null;
  return { actions: [action], effects: [], alsoStory: uiStyleOf(ctx.state) === 'legacy' };
};
