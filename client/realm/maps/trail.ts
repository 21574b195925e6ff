// The character's recent steps in Middle-earth, kept for the window's session.
export const TRAIL_KEY = 'talvane.trail';
export const TRAIL_LENGTH = 40;

export type TrailPoint = readonly [number, number];

/** A stored trail as far as it can be trusted: the finite pairs among its last 40 entries. */
export function parseTrail(raw: string | null | undefined): TrailPoint[] {
  if (!raw) return [];
  let value: unknown;
  try {
    value = JSON.parse(raw);
  } catch {
    return [];
  }
  if (!Array.isArray(value)) return [];
  const out: TrailPoint[] = [];
  for (const entry of value.slice(-TRAIL_LENGTH)) {
    if (Array.isArray(entry) && entry.length === 2 && typeof entry[0] === 'number' && typeof entry[1] === 'number' && Number.isFinite(entry[0]) && Number.isFinite(entry[1])) {
      out.push([entry[0], entry[1]]);
    }
  }
  return out;
}

/** The trail after a known position: unchanged while standing, capped at its last 40 points. */
export function extendTrail(trail: readonly TrailPoint[], x: number, y: number): readonly TrailPoint[] {
  if (!Number.isFinite(x) || !Number.isFinite(y)) return trail;
  const last = trail[trail.length - 1];
  if (last && last[0] === x && last[1] === y) return trail;
  const next = [...trail, [x, y] as const];
  return next.length > TRAIL_LENGTH ? next.slice(-TRAIL_LENGTH) : next;
}

export function readTrail(storage: Pick<Storage, 'getItem'> | undefined): TrailPoint[] {
  try {
    return parseTrail(storage?.getItem(TRAIL_KEY));
  } catch {
    return [];
  }
}

export function writeTrail(storage: Pick<Storage, 'setItem'> | undefined, trail: readonly TrailPoint[]): void {
  try {
    storage?.setItem(TRAIL_KEY, JSON.stringify(trail));
  } catch {
    // A full or refused storage costs only the trail.
  }
}
