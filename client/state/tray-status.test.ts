import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { addMessage, clearCharacter, updateCharacter } from './actions.ts';
import { createClientStore } from './store.ts';
import { startTrayStatusReport, TRAY_REPORT_DELAY_MS } from './tray-status.ts';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

function setup(name?: unknown) {
  const store = createClientStore({ preloaded: name === undefined ? {} : { character: { name } as Record<string, unknown> } });
  const reports: (string | null)[] = [];
  const stop = startTrayStatusReport(store, { status: (n) => void reports.push(n) });
  return { store, reports, stop, rename: (n: string) => store.dispatch(updateCharacter({ name: n })) };
}

describe('the tray status report', () => {
  it('does nothing without a tray to feed', () => {
    const store = createClientStore();
    const subscribe = vi.spyOn(store, 'subscribe');
    startTrayStatusReport(store, undefined)();
    expect(subscribe).not.toHaveBeenCalled();
  });

  it.each([
    ['a name without its surrounding white space', '  Ori  ', 'Ori'],
    ['null for a missing name', undefined, null],
    ['null for a blank name', ' \t ', null],
    ['null for a name that is not text', 7, null],
  ])('reports at once: %s', (_case, name, reported) => {
    expect(setup(name).reports).toEqual([reported]);
  });

  it('reports a new name once it has stood for the whole wait', () => {
    const t = setup('Ori');
    t.rename('Nori');
    vi.advanceTimersByTime(TRAY_REPORT_DELAY_MS - 1);
    expect(t.reports).toEqual(['Ori']);
    vi.advanceTimersByTime(1);
    expect(t.reports).toEqual(['Ori', 'Nori']);
  });

  it('sends nothing when the name changes back within the wait', () => {
    const t = setup('Ori');
    t.rename('Nori');
    vi.advanceTimersByTime(300);
    t.rename(' Ori ');
    vi.advanceTimersByTime(TRAY_REPORT_DELAY_MS * 2);
    expect(t.reports).toEqual(['Ori']);
  });

  it('waits once for a burst of changes and reports the name of the moment the wait ends', () => {
    const t = setup();
    t.rename('A');
    vi.advanceTimersByTime(500);
    t.rename('B');
    vi.advanceTimersByTime(300);
    expect(t.reports).toEqual([null, 'B']);
    t.store.dispatch(clearCharacter());
    vi.advanceTimersByTime(TRAY_REPORT_DELAY_MS);
    expect(t.reports).toEqual([null, 'B', null]);
  });

  it('starts no wait for changes that leave the name alone', () => {
    const t = setup('Ori');
    t.store.dispatch(addMessage('You walk on.'));
    t.store.dispatch(updateCharacter({ gold: '5' }));
    expect(vi.getTimerCount()).toBe(0);
  });

  it('keeps the store going when the tray fails, and stops with its pending wait', () => {
    const store = createClientStore();
    const status = vi.fn().mockImplementationOnce(() => Promise.reject(new Error('no host'))).mockImplementation(() => {
      throw new Error('no tray');
    });
    const stop = startTrayStatusReport(store, { status });
    const other = vi.fn();
    store.subscribe(other);
    store.dispatch(updateCharacter({ name: 'Ori' }));
    vi.advanceTimersByTime(TRAY_REPORT_DELAY_MS);
    expect(status).toHaveBeenLastCalledWith('Ori');
    expect(other).toHaveBeenCalledTimes(1);
    store.dispatch(updateCharacter({ name: 'Nori' }));
    stop();
    vi.advanceTimersByTime(TRAY_REPORT_DELAY_MS);
    expect(status).toHaveBeenCalledTimes(2);
  });
});
