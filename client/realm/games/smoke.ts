// The smoke contest's arithmetic: how big the puff is at a moment, and when it bursts.

/** The units either side of the target within which a puff counts as good. */
export const GOOD_BAND = 6;
/** How long after the burst a contest without a puff answers "0". */
export const NO_PUFF_MS = 900;

/** A puff's growth time that cannot divide by zero or run backwards. */
export function growthMs(millis: number): number {
  return Number.isFinite(millis) && millis >= 1 ? millis : 1;
}

export function smokeSize(at: number, millis: number, now: number): number {
  const elapsed = Math.max(0, now - at);
  return Math.min(100, (elapsed / growthMs(millis)) * 100);
}

export function hasBurst(at: number, millis: number, now: number): boolean {
  return now - at >= growthMs(millis);
}

export function isNearTarget(size: number, target: number): boolean {
  return Math.abs(size - target) <= GOOD_BAND;
}

/** The answer a puff sends: the size, whole, at least 1. */
export function puffAnswer(size: number): string {
  return String(Math.max(1, Math.round(size)));
}

/** The ring question without the realm's hint of the best size, which the picture shows. */
export function smokeQuestionText(question: string): string {
  const hint = question.indexOf('The best ring is near ');
  return (hint < 0 ? question : question.slice(0, hint)).trimEnd();
}

/** When the contest answers "0" by itself: 900 ms after the burst, or after being shown again. */
export function noPuffDeadline(at: number, millis: number, shownAt: number): number {
  return Math.max(at + growthMs(millis), shownAt) + NO_PUFF_MS;
}
