// The browser road's wait: ask the service how the ticket stands until it is no longer new.
// Each poll belongs to one ticket and one press; once stopped, nothing it was still waiting for
// may reach the dialog, or a late answer would mark another ticket done.

import type { PasskeyService } from './service.ts';

export const POLL_INTERVAL_MS = 2000;
/** A hanging service gives up a request after this long and is asked again later. */
export const POLL_TIME_LIMIT_MS = 8000;

export type TicketReading = 'new' | 'over';

/** A status answer read by the wait's rules: only `new` keeps waiting, and no `status` means expired. */
export function readStatusAnswer(answer: unknown): TicketReading {
  if (typeof answer !== 'object' || answer === null || Array.isArray(answer)) return 'over';
  const status = (answer as { status?: unknown }).status;
  return status === 'new' ? 'new' : 'over';
}

/** One status question: a failed, unreadable or too slow answer counts as still new. */
export async function askStatus(service: Pick<PasskeyService, 'status'>, ticket: string, signal: AbortSignal): Promise<TicketReading> {
  try {
    return readStatusAnswer(await service.status(ticket, signal));
  } catch {
    return 'new';
  }
}

export interface StatusPollOptions {
  service: Pick<PasskeyService, 'status'>;
  ticket: string;
  /** Called once, when the ticket is used or expired, unless the poll was stopped first. */
  onOver: () => void;
  intervalMs?: number;
  timeLimitMs?: number;
}

/**
 * Starts the wait and returns its stop. One request at a time: the next is asked an interval
 * after the last one settled, so a hanging service never piles up requests.
 */
export function startStatusPoll({ service, ticket, onOver, intervalMs = POLL_INTERVAL_MS, timeLimitMs = POLL_TIME_LIMIT_MS }: StatusPollOptions): () => void {
  let stopped = false;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let inFlight: AbortController | undefined;

  const schedule = () => {
    timer = setTimeout(() => void tick(), intervalMs);
  };

  async function tick() {
    timer = undefined;
    const controller = new AbortController();
    inFlight = controller;
    const limit = setTimeout(() => controller.abort(), timeLimitMs);
    // The abort alone would leave a service that ignores it hanging: the limit settles the wait.
    const late = new Promise<TicketReading>((resolve) => controller.signal.addEventListener('abort', () => resolve('new'), { once: true }));
    const reading = await Promise.race([askStatus(service, ticket, controller.signal), late]);
    clearTimeout(limit);
    if (inFlight === controller) inFlight = undefined;
    if (stopped) return;
    if (reading === 'over') {
      stopped = true;
      onOver();
      return;
    }
    schedule();
  }

  schedule();
  return () => {
    stopped = true;
    if (timer !== undefined) clearTimeout(timer);
    inFlight?.abort();
  };
}
