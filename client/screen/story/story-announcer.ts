import { flattenStory } from '../../state/story/index.ts';
import type { MessagesState } from '../../state/index.ts';

/** At most one announcement in this period: a burst is read as its newest lines, not line by line. */
export const ANNOUNCE_PERIOD_MS = 1000;
/** The newest lines an announcement reads; older ones in the same second are skipped. */
export const ANNOUNCED_LINES = 3;
/** Announcements left in the region; older ones are taken out so it does not grow with the story. */
export const KEPT_ANNOUNCEMENTS = 3;

// A card being filled in replaces its entry where it stands: a near match is still the same story.
const ALLOWED_REPLACEMENTS = 2;

/**
 * The entries of `after` that are new since `before`. The story grows at its end and loses
 * entries at its start (and a card may rewrite its own entry), so `before` is matched as a
 * prefix of `after` from the first place where it lines up; a story that does not line up at
 * all (a new game) is new in full.
 */
export function entriesSince(before: MessagesState, after: MessagesState): MessagesState {
  if (before === after) return [];
  for (let k = 0; k < before.length; k++) {
    const overlap = before.length - k;
    if (overlap > after.length) continue;
    // Lines the same length as before with a change near the start would match any shift with
    // enough mismatches allowed; a single-line overlap must match exactly.
    const allowed = overlap > ALLOWED_REPLACEMENTS * 2 ? ALLOWED_REPLACEMENTS : 0;
    let mismatches = 0;
    for (let i = 0; i < overlap && mismatches <= allowed; i++) if (before[k + i] !== after[i]) mismatches++;
    if (mismatches <= allowed) return after.slice(overlap);
  }
  return after;
}

/**
 * What a screen reader is told of new story entries: their last few non-blank lines, flattened
 * the way the legacy and java boxes show them, without the realm's bold marks. Empty when there
 * is nothing to say.
 */
export function announcementText(entries: MessagesState, lines = ANNOUNCED_LINES): string {
  const said: string[] = [];
  const flat = flattenStory(entries);
  for (let i = flat.length - 1; i >= 0 && said.length < lines; i--) {
    const line = flat[i].replaceAll('**', '').trim();
    if (line !== '') said.push(line);
  }
  return said.reverse().join('\n');
}

export interface AnnouncerTimers {
  set(fn: () => void, ms: number): unknown;
  clear(handle: unknown): void;
}

export interface StoryAnnouncementsDeps {
  read(): MessagesState;
  say(text: string): void;
  timers?: AnnouncerTimers;
  periodMs?: number;
  lines?: number;
}

const realTimers: AnnouncerTimers = {
  set: (fn, ms) => setTimeout(fn, ms),
  clear: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

/**
 * Coalesces story changes into announcements: the first change after a quiet period is said at
 * once, later ones wait for the period's end and are said together as their newest lines. The
 * story already there when it starts is not read out.
 */
export class StoryAnnouncements {
  private seen: MessagesState;
  private timer: unknown = null;
  private pending = false;
  private readonly timers: AnnouncerTimers;
  private readonly periodMs: number;

  constructor(private readonly deps: StoryAnnouncementsDeps) {
    this.seen = deps.read();
    this.timers = deps.timers ?? realTimers;
    this.periodMs = deps.periodMs ?? ANNOUNCE_PERIOD_MS;
  }

  /** Called on every store change: cheap unless the story itself changed. */
  changed(): void {
    if (this.deps.read() === this.seen) return;
    if (this.timer !== null) {
      this.pending = true;
      return;
    }
    if (this.flush()) this.timer = this.timers.set(this.periodEnded, this.periodMs);
  }

  stop(): void {
    if (this.timer !== null) this.timers.clear(this.timer);
    this.timer = null;
    this.pending = false;
  }

  private readonly periodEnded = (): void => {
    this.timer = null;
    if (!this.pending) return;
    this.pending = false;
    if (this.flush()) this.timer = this.timers.set(this.periodEnded, this.periodMs);
  };

  private flush(): boolean {
    const now = this.deps.read();
    const text = announcementText(entriesSince(this.seen, now), this.deps.lines);
    this.seen = now;
    if (text === '') return false;
    this.deps.say(text);
    return true;
  }
}

/**
 * Adds one announcement to a live region. Screen readers hear a region's new children, not text
 * replaced in place, so each announcement is its own element and the oldest are taken out.
 */
export function appendAnnouncement(region: Element, text: string, keep = KEPT_ANNOUNCEMENTS): void {
  const line = region.ownerDocument.createElement('p');
  line.textContent = text;
  region.append(line);
  while (region.childElementCount > keep) region.firstElementChild?.remove();
}
