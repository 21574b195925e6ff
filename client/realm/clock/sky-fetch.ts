// The weather map's reading of the realm-sky answer while its dialog is open: at once, then every
// 30 s, paused while the page is hidden. One request at a time: the next tick and the close abort
// the one still running, so a slow site never stacks requests and a late answer never replaces a
// newer one or lands after the dialog has gone.
import { readSky, type Sky } from './weather.ts';

export const SKY_REFRESH_MS = 30_000;
export const SKY_PATH = '/realm-sky.php?map=1';

export type SkyStatus = 'drawing' | 'failed' | 'quiet' | 'map';

export interface SkyReading {
  status: SkyStatus;
  /** The last good answer with lands, still shown after a failed request. */
  sky: Sky | null;
}

export interface SkyFetchDeps {
  fetch: (url: string, init: RequestInit) => Promise<Response>;
  setTimeout: (fn: () => void, ms: number) => unknown;
  clearTimeout: (handle: unknown) => void;
  isHidden: () => boolean;
  /** Called with a listener for visibility changes; returns the unsubscribe. */
  onVisibility: (listener: () => void) => () => void;
}

export function browserSkyDeps(): SkyFetchDeps {
  return {
    fetch: (url, init) => globalThis.fetch(url, init),
    setTimeout: (fn, ms) => globalThis.setTimeout(fn, ms),
    clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
    isHidden: () => typeof document !== 'undefined' && document.visibilityState === 'hidden',
    onVisibility: (listener) => {
      document.addEventListener('visibilitychange', listener);
      return () => document.removeEventListener('visibilitychange', listener);
    },
  };
}

/** Reads the sky until `stop` is called; `onChange` hears every new reading. */
export function watchSky(origin: string, deps: SkyFetchDeps, onChange: (reading: SkyReading) => void): () => void {
  const url = `${origin.replace(/\/+$/, '')}${SKY_PATH}`;
  let reading: SkyReading = { status: 'drawing', sky: null };
  let timer: unknown;
  let running: AbortController | null = null;
  let stopped = false;
  // The sky changes slowly: an answer the same as the last one keeps the drawing as it is, so a
  // refresh usually costs the page no work at all.
  let lastText: string | null = null;

  const show = (next: SkyReading) => {
    if (stopped) return;
    reading = next;
    onChange(reading);
  };
  const failed = (keep: boolean) => {
    const sky = keep ? reading.sky : null;
    show({ status: sky ? 'map' : 'failed', sky });
  };

  const schedule = () => {
    if (timer !== undefined) deps.clearTimeout(timer);
    timer = deps.isHidden() ? undefined : deps.setTimeout(tick, SKY_REFRESH_MS);
  };

  async function read(controller: AbortController) {
    let response: Response;
    try {
      response = await deps.fetch(url, { credentials: 'omit', cache: 'no-store', signal: controller.signal });
    } catch {
      if (controller.signal.aborted) return;
      return failed(true);
    }
    if (controller.signal.aborted) return;
    if (!response.ok) {
      lastText = null;
      return failed(false);
    }
    let text: string;
    let data: unknown;
    try {
      text = await response.text();
      data = JSON.parse(text);
    } catch {
      if (controller.signal.aborted) return;
      return failed(true);
    }
    if (controller.signal.aborted) return;
    if (text === lastText && reading.status !== 'failed') return;
    lastText = text;
    const sky = readSky(data);
    show(sky.hasLands ? { status: 'map', sky } : { status: 'quiet', sky: null });
  }

  function tick() {
    timer = undefined;
    if (stopped) return;
    if (deps.isHidden()) return; // the visibility listener starts again
    running?.abort();
    const controller = new AbortController();
    running = controller;
    void read(controller).finally(() => {
      if (running === controller) running = null;
    });
    schedule();
  }

  const unlisten = deps.onVisibility(() => {
    if (stopped) return;
    if (deps.isHidden()) {
      // Nothing is read for a hidden page; a fresh reading comes the moment it shows again.
      if (timer !== undefined) deps.clearTimeout(timer);
      timer = undefined;
      running?.abort();
      running = null;
    } else if (timer === undefined) {
      tick();
    }
  });

  tick();
  return () => {
    stopped = true;
    unlisten();
    if (timer !== undefined) deps.clearTimeout(timer);
    timer = undefined;
    running?.abort();
    running = null;
  };
}
