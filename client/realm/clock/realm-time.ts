// The realm's clock, seasons, goal and weather as pure functions of the store's values and the
// current time, so every view computes them afresh and a hidden page is right when shown again.
import type { RealmClockState, RealmGoalState } from '../../state/index.ts';

/** One realm minute passes every five real seconds: a realm day lasts two real hours. */
export const REALM_MINUTE_MS = 5000;
export const MINUTES_PER_DAY = 1440;

const isWhole = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

/** The realm minute of the day now, or undefined while the clock has no report. */
export function currentRealmMinute(clock: RealmClockState, now: number): number | undefined {
  const { minute, receivedAt } = clock;
  if (!isWhole(minute) || !isWhole(receivedAt)) return undefined;
  // A clock set back makes the elapsed time negative: the double modulo keeps the minute in range.
  const elapsed = Math.floor((now - receivedAt) / REALM_MINUTE_MS);
  return (((Math.floor(minute) + elapsed) % MINUTES_PER_DAY) + MINUTES_PER_DAY) % MINUTES_PER_DAY;
}

const twoDigits = (n: number) => String(n).padStart(2, '0');

export function formatRealmTime(minute: number): string {
  return `${twoDigits(Math.floor(minute / 60))}:${twoDigits(minute % 60)}`;
}

/** Night runs from 18:00 to 06:00. */
export function isRealmNight(minute: number): boolean {
  return minute < 360 || minute >= 1080;
}

export interface SeasonLook {
  name: string;
  gloss?: string;
  icon: string;
  colour: string;
}

const SEASON_ROWS: readonly { words: readonly string[]; icon: string; colour: string }[] = [
  { words: ['winter', 'frost'], icon: 'ra-snowflake', colour: '#9cc9e8' },
  { words: ['spring', 'bloom'], icon: 'ra-sprout', colour: 'var(--p-green)' },
  { words: ['summer', 'high sun'], icon: 'ra-sun', colour: '#e8c25a' },
  { words: ['autumn', 'ember'], icon: 'ra-leaf', colour: '#d98a4a' },
];

export function seasonLook(season: string): SeasonLook {
  let name = season;
  let gloss: string | undefined;
  const open = season.indexOf('(', 1);
  if (season.endsWith(')') && open > 0) {
    name = season.slice(0, open).trimEnd();
    gloss = season.slice(open + 1, -1);
  }
  const lower = season.toLowerCase();
  const row = SEASON_ROWS.find((r) => r.words.some((w) => lower.includes(w)));
  return { name, gloss, icon: row?.icon ?? 'ra-hourglass', colour: row?.colour ?? 'var(--p-faded)' };
}

/** The season without its parenthesised gloss, as the terminal status line shows it. */
export function seasonName(season: string): string {
  return seasonLook(season).name;
}

/** Shortens ", Year " in a realm date for the pill. */
export function shortRealmDate(date: string): string {
  return date.split(', Year ').join(', Y. ');
}

/** Time left until a Unix time `until` (seconds), at `nowMs`. */
export function formatTimeLeft(until: number, nowMs: number): string {
  const n = Math.max(0, Math.floor(until - nowMs / 1000));
  const d = Math.floor(n / 86400);
  const h = Math.floor((n % 86400) / 3600);
  const m = Math.floor((n % 3600) / 60);
  if (d > 0) return `${d}d ${h}h`;
  if (h > 0) return `${h}h ${m}m`;
  return `${m}m`;
}

const grouped = new Intl.NumberFormat();
export const groupDigits = (n: number) => grouped.format(n);

export interface GoalView {
  progress: number;
  target: number;
  met: boolean;
  rewardActive: boolean;
  /** Share of the bar filled, 0 to 100. */
  fill: number;
  top: readonly { name: string; kills: number }[];
  ends?: number;
  bonusUntil?: number;
}

/** What the goal bar and the terminal goal line show, or undefined when there is no goal. */
export function goalView(goal: RealmGoalState, nowMs: number): GoalView | undefined {
  const target = isWhole(goal.target) && goal.target > 0 ? goal.target : 0;
  if (target === 0) return undefined;
  const progress = isWhole(goal.progress) && goal.progress > 0 ? goal.progress : 0;
  const bonusUntil = isWhole(goal.bonusUntil) ? goal.bonusUntil : undefined;
  return {
    progress,
    target,
    met: progress >= target,
    rewardActive: bonusUntil !== undefined && bonusUntil > nowMs / 1000,
    fill: Math.min(100, (progress / target) * 100),
    top: Array.isArray(goal.top) ? goal.top : [],
    ends: isWhole(goal.ends) && goal.ends > 0 ? goal.ends : undefined,
    bonusUntil,
  };
}

/** The terminal styles' one goal line and its tooltip, or undefined when there is no goal. */
export function terminalGoalLine(goal: RealmGoalState, nowMs: number): { text: string; title: string } | undefined {
  const view = goalView(goal, nowMs);
  if (!view) return undefined;
  const n = Math.min(30, Math.round((view.progress / view.target) * 30));
  let text = `Realm goal [${'#'.repeat(n)}${'.'.repeat(30 - n)}] ${groupDigits(view.progress)}/${groupDigits(view.target)}`;
  if (view.rewardActive) text += '  +10% experience now!';
  else if (view.ends !== undefined) text += `  ${formatTimeLeft(view.ends, nowMs)} left`;
  return { text, title: view.top.map((t) => `${t.name} ${t.kills}`).join(', ') };
}

/** The terminal status line's clock: the time, two spaces and the season without its gloss. */
export function terminalClockText(clock: RealmClockState, nowMs: number): string | undefined {
  const minute = currentRealmMinute(clock, nowMs);
  if (minute === undefined) return undefined;
  const season = typeof clock.season === 'string' ? seasonName(clock.season) : '';
  return season ? `${formatRealmTime(minute)}  ${season}` : formatRealmTime(minute);
}
