// Tells the tray whose character is in the realm, so the tray can say so while the window is
// hidden. Names change in bursts during sign-in; only the name that stays 800 ms is reported.

export const TRAY_REPORT_DELAY_MS = 800;

interface NameSource {
  getState(): { character: { name?: unknown } };
  subscribe(listener: () => void): () => void;
}

function nameOf(state: { character: { name?: unknown } }): string | null {
  const name = typeof state.character.name === 'string' ? state.character.name.trim() : '';
  return name === '' ? null : name;
}

/** Reports at start and after each change; returns the undo. */
export function watchTrayStatus(store: NameSource, status: (name: string | null) => void): () => void {
  let reported: string | null | undefined;
  let seen = nameOf(store.getState());
  let timer: ReturnType<typeof setTimeout> | null = null;
  const report = (name: string | null) => {
    if (name === reported) return;
    reported = name;
    try {
      status(name);
    } catch {
      // the tray is the host's: a failure there changes nothing here
    }
  };
  report(seen);
  const unsubscribe = store.subscribe(() => {
    const name = nameOf(store.getState());
    if (name === seen) return;
    seen = name;
    if (timer !== null) return;
    timer = setTimeout(() => {
      timer = null;
      report(seen);
    }, TRAY_REPORT_DELAY_MS);
  });
  return () => {
    unsubscribe();
    if (timer !== null) clearTimeout(timer);
  };
}
