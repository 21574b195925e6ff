import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { POLL_INTERVAL_MS, POLL_TIME_LIMIT_MS, readStatusAnswer, startStatusPoll } from './poll.ts';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('reading a status answer', () => {
  it.each([
    [{ status: 'new' }, 'new'],
    [{ status: 'used' }, 'over'],
    [{ status: 'expired' }, 'over'],
    [{ status: 'NEW' }, 'over'],
    [{}, 'over'],
    [{ state: 'new' }, 'over'],
    [null, 'over'],
    [['new'], 'over'],
    ['new', 'over'],
  ])('%j reads as %s', (answer, reading) => {
    expect(readStatusAnswer(answer)).toBe(reading);
  });
});

describe('the status poll', () => {
  /** A service whose answers the test settles one by one. */
  function heldService() {
    const pending: { ticket: string; signal?: AbortSignal; settle: (v: unknown) => void; fail: (e: unknown) => void }[] = [];
    return {
      pending,
      status: (ticket: string, signal?: AbortSignal) =>
        new Promise<unknown>((settle, fail) => {
          pending.push({ ticket, signal, settle, fail });
        }),
    };
  }

  it('asks one request at a time, the next an interval after the last settled', async () => {
    const service = heldService();
    const stop = startStatusPoll({ service, ticket: 't1', onOver: () => {} });
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS * 3);
    expect(service.pending).toHaveLength(1);
    service.pending[0].settle({ status: 'new' });
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS - 1);
    expect(service.pending).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(service.pending).toHaveLength(2);
    stop();
  });

  it('gives up a hanging request at the time limit, aborts it, and asks again', async () => {
    const service = heldService();
    let over = 0;
    const stop = startStatusPoll({ service, ticket: 't1', onOver: () => void over++ });
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS);
    await vi.advanceTimersByTimeAsync(POLL_TIME_LIMIT_MS);
    expect(service.pending[0].signal?.aborted).toBe(true);
    // A hanging request counts as still new: the wait goes on.
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS);
    expect(service.pending).toHaveLength(2);
    // The abandoned request answering late changes nothing.
    service.pending[0].settle({ status: 'used' });
    await vi.advanceTimersByTimeAsync(0);
    expect(over).toBe(0);
    stop();
  });

  it('drops an answer that arrives after the stop, and aborts the request', async () => {
    const service = heldService();
    let over = 0;
    const stop = startStatusPoll({ service, ticket: 't1', onOver: () => void over++ });
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS);
    stop();
    expect(service.pending[0].signal?.aborted).toBe(true);
    service.pending[0].settle({ status: 'used' });
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS * 5);
    expect(over).toBe(0);
    expect(service.pending).toHaveLength(1);
  });

  it('ends once the ticket is over, calling back once', async () => {
    const service = heldService();
    let over = 0;
    startStatusPoll({ service, ticket: 't1', onOver: () => void over++ });
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS);
    service.pending[0].fail(new Error('offline'));
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS);
    service.pending[1].settle({ status: 'used' });
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS * 5);
    expect(over).toBe(1);
    expect(service.pending.map((p) => p.ticket)).toEqual(['t1', 't1']);
  });
});
