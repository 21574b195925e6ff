import fc from 'fast-check';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SKY_REFRESH_MS, watchSky, type SkyFetchDeps, type SkyReading } from './sky-fetch.ts';

const LANDS = { lands: [{ land: 'Mirkwood', heroes: 2, weather: 'rain' }] };

interface Pending {
  url: string;
  init: RequestInit;
  resolve: (r: Response) => void;
  reject: (e: unknown) => void;
}

function harness() {
  let hidden = false;
  let visibility: (() => void) | null = null;
  const requests: Pending[] = [];
  const readings: SkyReading[] = [];
  // Requests begun and not yet answered, failed or aborted; the most ever at once.
  let active = 0;
  let mostActive = 0;
  const deps: SkyFetchDeps = {
    fetch: (url, init) =>
      new Promise<Response>((resolve, reject) => {
        let done = false;
        const finish = () => {
          if (!done) active--;
          done = true;
        };
        active++;
        mostActive = Math.max(mostActive, active);
        requests.push({ url, init, resolve: (r) => (finish(), resolve(r)), reject: (e) => (finish(), reject(e)) });
        init.signal?.addEventListener('abort', () => (finish(), reject(new DOMException('Aborted', 'AbortError'))));
      }),
    setTimeout: (fn, ms) => setTimeout(fn, ms),
    clearTimeout: (h) => clearTimeout(h as ReturnType<typeof setTimeout>),
    isHidden: () => hidden,
    onVisibility: (listener) => {
      visibility = listener;
      return () => void (visibility = null);
    },
  };
  const stop = watchSky('https://site.example/', deps, (r) => readings.push(r));
  const last = () => readings.at(-1);
  return {
    requests,
    readings,
    last,
    mostActive: () => mostActive,
    stop,
    setHidden(h: boolean) {
      hidden = h;
      visibility?.();
    },
  };
}

const json = (body: unknown, status = 200) => new Response(JSON.stringify(body), { status });
const settle = () => vi.advanceTimersByTimeAsync(0);

describe('reading the realm sky', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('asks at once without credentials or cache, then every 30 s', async () => {
    const h = harness();
    expect(h.requests).toHaveLength(1);
    expect(h.requests[0].url).toBe('https://site.example/realm-sky.php?map=1');
    expect(h.requests[0].init).toMatchObject({ credentials: 'omit', cache: 'no-store' });
    h.requests[0].resolve(json(LANDS));
    await settle();
    expect(h.last()?.status).toBe('map');
    await vi.advanceTimersByTimeAsync(SKY_REFRESH_MS);
    expect(h.requests).toHaveLength(2);
    h.stop();
  });

  it('keeps the map after a failed request or a body that is not JSON, drops it on a non-success', async () => {
    const h = harness();
    h.requests[0].resolve(json(LANDS));
    await settle();
    await vi.advanceTimersByTimeAsync(SKY_REFRESH_MS);
    h.requests[1].reject(new TypeError('network'));
    await settle();
    expect(h.last()).toMatchObject({ status: 'map' });
    await vi.advanceTimersByTimeAsync(SKY_REFRESH_MS);
    h.requests[2].resolve(new Response('<html>', { status: 200 }));
    await settle();
    expect(h.last()).toMatchObject({ status: 'map' });
    await vi.advanceTimersByTimeAsync(SKY_REFRESH_MS);
    h.requests[3].resolve(json({ error: 'x' }, 500));
    await settle();
    expect(h.last()).toEqual({ status: 'failed', sky: null });
    h.stop();
  });

  it('shows the failure line when nothing was held, and the quiet line for empty lands', async () => {
    const h = harness();
    h.requests[0].reject(new TypeError('network'));
    await settle();
    expect(h.last()).toEqual({ status: 'failed', sky: null });
    await vi.advanceTimersByTimeAsync(SKY_REFRESH_MS);
    h.requests[1].resolve(json({ lands: [] }));
    await settle();
    expect(h.last()).toEqual({ status: 'quiet', sky: null });
    h.stop();
  });

  it('keeps the drawing for an answer the same as the last, and shows a changed one', async () => {
    const h = harness();
    h.requests[0].resolve(json(LANDS));
    await settle();
    const shown = h.readings.length;
    await vi.advanceTimersByTimeAsync(SKY_REFRESH_MS);
    h.requests[1].resolve(json(LANDS));
    await settle();
    expect(h.readings).toHaveLength(shown);
    await vi.advanceTimersByTimeAsync(SKY_REFRESH_MS);
    h.requests[2].resolve(json({ lands: [{ land: 'Mirkwood', heroes: 5, weather: 'rain' }] }));
    await settle();
    expect(h.last()?.sky?.lands.get('Mirkwood')?.heroes).toBe(5);
    h.stop();
  });

  it('aborts at close and reports nothing after it', async () => {
    const h = harness();
    const count = h.readings.length;
    h.stop();
    expect(h.requests[0].init.signal?.aborted).toBe(true);
    h.requests[0].resolve(json(LANDS));
    await vi.advanceTimersByTimeAsync(SKY_REFRESH_MS * 3);
    expect(h.readings).toHaveLength(count);
    expect(h.requests).toHaveLength(1);
  });

  it('asks nothing while hidden and asks again when shown', async () => {
    const h = harness();
    h.requests[0].resolve(json(LANDS));
    await settle();
    h.setHidden(true);
    await vi.advanceTimersByTimeAsync(SKY_REFRESH_MS * 4);
    expect(h.requests).toHaveLength(1);
    h.setHidden(false);
    expect(h.requests).toHaveLength(2);
    h.stop();
  });

  it('never has two requests running and never lets an older answer replace a newer one', async () => {
    await fc.assert(
      fc.asyncProperty(fc.array(fc.integer({ min: 0, max: 100_000 }), { minLength: 1, maxLength: 8 }), async (delays) => {
        const h = harness();
        const answered = new Set<number>();
        // Answer each request after its own delay, tagging the answer with its number.
        for (let step = 0; step < delays.length * 4; step++) {
          h.requests.forEach((r, i) => {
            if (answered.has(i)) return;
            answered.add(i);
            setTimeout(() => r.resolve(json({ lands: [{ land: 'Mirkwood', heroes: i, weather: 'rain' }] })), delays[i % delays.length]);
          });
          await vi.advanceTimersByTimeAsync(10_000);
        }
        const heroes = h.readings.filter((r) => r.sky).map((r) => r.sky!.lands.get('Mirkwood')!.heroes);
        h.stop();
        expect(h.mostActive()).toBeLessThanOrEqual(1);
        expect([...heroes].sort((a, b) => a - b)).toEqual(heroes);
      }),
      { numRuns: 30 },
    );
  });
});
