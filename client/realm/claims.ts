// Which of the realm's own views answers the realm's string question. The order matters: a
// wager at the card table, a scene still within its time, the card being filled, then the two
// timed games; anything else is the plain question dialog.
import { useEffect, useState } from 'react';

/** After a typed encounter's allowed time, the grace during which its question is still its own. */
export const ENCOUNTER_GRACE_MS = 15_000;
const ALLOWED_SECONDS_WHEN_ABSENT = 60;
const TYPED_ENCOUNTERS = new Set(['ent', 'lock']);

/** The seconds a typed encounter allows: its own when it gives a usable number, else 60. */
export function allowedSeconds(seconds: unknown): number {
  return typeof seconds === 'number' && Number.isFinite(seconds) && seconds > 0 ? seconds : ALLOWED_SECONDS_WHEN_ABSENT;
}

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
  return at + allowedSeconds(seconds) * 1000 + ENCOUNTER_GRACE_MS;
}

/** Whether a typed encounter still answers the realm's question at `now`. */
export function isTypedEncounterLive(encounter: unknown, now: number = Date.now()): boolean {
  const end = typedEncounterEnd(encounter);
  return end !== null && now <= end;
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
  return record !== null && record !== undefined && typeof record === 'object';
}

export interface WagerRange {
  min: number;
  max: number;
}

// "(10 to 2,500 gold)": the realm's own way of telling the stakes it takes.
const WAGER_RANGE = /\(\s*(\d{1,3}(?:,\d{3})+|\d{1,12})\s+to\s+(\d{1,3}(?:,\d{3})+|\d{1,12})\s+gold/;

/** The stakes a wager question names, or null when it names none it can be held to. */
export function wagerRange(question: string): WagerRange | null {
  const match = WAGER_RANGE.exec(question);
  if (!match) return null;
  const min = Number(match[1].replace(/,/g, ''));
  const max = Number(match[2].replace(/,/g, ''));
  if (!Number.isSafeInteger(min) || !Number.isSafeInteger(max) || min > max) return null;
  return { min, max };
}

export type Claim = 'wager' | 'encounter' | 'card' | 'smoke' | 'riddle';

export interface ClaimInput {
  question: string;
  /** The card table record, when a table is up. */
  table: unknown;
  /** Whether the typed encounter (if any) is within its time and grace. */
  encounterLive: boolean;
  /** The story card being filled, if any. */
  openCard: number | string | undefined;
  /** The modern story pane draws cards. */
  cardsOn: boolean;
  smoke: unknown;
  riddle: unknown;
}

/** The view that answers the question, or null for the plain dialog. */
export function chooseClaim(input: ClaimInput): Claim | null {
  const gameRunning = isGameRunning(input.smoke) || isGameRunning(input.riddle);
  if (input.cardsOn && isGameRunning(input.table) && isWagerQuestion(input.question, input.table)) return 'wager';
  if (input.encounterLive) return 'encounter';
  if (input.cardsOn && input.openCard !== undefined && input.openCard !== null && !gameRunning) return 'card';
  if (isGameRunning(input.smoke)) return 'smoke';
  if (isGameRunning(input.riddle)) return 'riddle';
  return null;
}

/**
 * The table's own question: one naming the stakes, or any question while the table waits for a
 * wager (a realm that words it without a range still gets the table's field and "Leave").
 */
function isWagerQuestion(question: string, table: unknown): boolean {
  if (wagerRange(question)) return true;
  return (table as { phase?: unknown }).phase === 'wager';
}
