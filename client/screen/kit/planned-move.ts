// A move planned on the map waits here for the realm's coordinates question. The map plans it;
// the coordinates dialog takes it. A plan older than 20 s is stale: the player has moved on.

export const PLANNED_MOVE_MAX_AGE_MS = 20_000;

export interface PlannedMove {
  x: number;
  y: number;
}

let plan: { x: number; y: number; at: number } | null = null;

export function planMove(x: number, y: number, now: number = Date.now()): void {
  plan = { x: Math.round(x), y: Math.round(y), at: now };
}

/** The plan, forgotten as it is taken; null when there is none or it is too old. */
export function takePlannedMove(now: number = Date.now()): PlannedMove | null {
  const taken = plan;
  plan = null;
  if (!taken || now - taken.at >= PLANNED_MOVE_MAX_AGE_MS || now < taken.at) return null;
  return { x: taken.x, y: taken.y };
}
