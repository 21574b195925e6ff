// Tells the desktop's tray whose character is in the realm, so it can say so while the window
// is hidden. Names change in bursts (sign-in, an account switch): only a name that still stands
// 800 ms after a change is reported, and one that came back to the last reported name is not.

/** How long a changed name must stand before the tray hears of it. */
export const TRAY_REPORT_DELAY_MS = 800;

/** The host bridge's `keepPlaying` member, as far as the report uses it. */
export interface TrayStatusSink {
  status(name: string | null): unknown;
}

/** What the report needs of the store. */
export interface CharacterNameSource {
  getState(): { readonly character: { readonly name?: unknown } };
  subscribe(listener: () => void): () => void;
}

/** The timers the report waits with; tests hand in fake ones. */
export interface ReportTimers {
  setTimeout(run: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

const pageTimers: ReportTimers = {
  setTimeout: (run, ms) => globalThis.setTimeout(run, ms),
  clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
};

/** The reported name: the character's name without surrounding white space, or null when blank or missing. */
export function trayName(state: { readonly character: { readonly name?: unknown } }): string | null {
  const name = state.character.name;
  if (typeof name !== 'string') return null;
  const trimmed = name.trim();
  return trimmed === '' ? null : trimmed;
}

/**
 * Starts the report when the bridge has a tray to feed (`keepPlaying` present): reports the
 * name at once, then after each store change that leaves a name other than the last reported
 * one, waits 800 ms (one wait at a time) and reports the name of that moment if it still
 * differs. Answers the way to stop it (nothing to stop without a tray).
 */
export function startTrayStatusReport(
  store: CharacterNameSource,
  keepPlaying: TrayStatusSink | null | undefined,
  timers: ReportTimers = pageTimers,
): () => void {
  if (!keepPlaying || typeof keepPlaying.status !== 'function') return () => {};
  const sink = keepPlaying;
  let reported: string | null = null;
  let waiting: unknown = null;
  let stopped = false;

  const report = (name: string | null) => {
    reported = name;
    try {
      // The bridge already swallows the host's failures; a sink that throws or rejects must not
      // reach the store's other listeners either.
      Promise.resolve(sink.status(name)).catch(() => {});
    } catch {
      // as above
    }
  };

  report(trayName(store.getState()));

  const unsubscribe = store.subscribe(() => {
    if (stopped || waiting !== null || trayName(store.getState()) === reported) return;
    waiting = timers.setTimeout(() => {
      waiting = null;
      if (stopped) return;
      const name = trayName(store.getState());
      if (name !== reported) report(name);
    }, TRAY_REPORT_DELAY_MS);
  });

  return () => {
    stopped = true;
    unsubscribe();
    if (waiting !== null) timers.clearTimeout(waiting);
    waiting = null;
  };
}
