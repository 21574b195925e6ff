import { useEffect, useState } from 'react';

/** After a typed encounter's allowed time, the grace during which its question is still its own. */
export const ENCOUNTER_GRACE_MS = 15_000;
const ALLOWED_SECONDS_WHEN_ABSENT = 60;
const TYPED_ENCOUNTERS = new Set(['ent', 'lock']);

/**
 * The moment (ms) a typed encounter stops answering the realm's string question, or null when
 * there is none: no encounter, a button encounter (those answer with the action buttons), or a
 * record without its time of arrival.
 */
export function typedEncounterEnd(encounter: unknown): number | null {
  if (!encounter || typeof encounter !== 'object') return null;
  const { kind, seconds, at } = encounter as { kind?: unknown; seconds?: unknown; at?: unknown };
  if (typeof kind !== 'string' || !TYPED_ENCOUNTERS.has(kind)) return null;
  if (typeof at !== 'number' || !Number.isFinite(at)) return null;
  const allowed = typeof seconds === 'number' && Number.isFinite(seconds) && seconds > 0 ? seconds : ALLOWED_SECONDS_WHEN_ABSENT;
  return at + allowed * 1000 + ENCOUNTER_GRACE_MS;
}

/** Whether `now` is no later than `end`; the caller draws again when that stops being so. */
export function useStillBefore(end: number | null): boolean {
  const [, redraw] = useState(0);
  const live = end !== null && Date.now() <= end;
  useEffect(() => {
    if (!live || end === null) return;
    const timer = setTimeout(() => redraw((n) => n + 1), Math.max(0, end - Date.now()) + 1);
    return () => clearTimeout(timer);
  }, [live, end]);
  return live;
}

/**
 * A riddle or a smoke-ring contest runs from its line until the dialog is cleared; its time
 * running out does not end it (the realm still takes the answer and decides).
 */
export function isGameRunning(record: unknown): boolean {
  return record !== null && typeof record === 'object';
}
