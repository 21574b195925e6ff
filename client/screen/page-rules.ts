// Page-wide rules of the play screen: the touch-screen viewport fixes, the stand-alone
// orientation, and the test site's ribbon. Each returns its undo. Links that leave the client
// are the desktop host's one click rule (and a plain browser's own).

const NOT_TEXT_INPUTS = new Set(['checkbox', 'radio', 'button', 'submit', 'reset', 'range', 'color', 'file', 'image', 'hidden']);

export function isTextField(element: Element | null): boolean {
  if (!element) return false;
  if (element.tagName === 'TEXTAREA') return true;
  if ((element as HTMLElement).isContentEditable) return true;
  if (element.tagName === 'INPUT') return !NOT_TEXT_INPUTS.has(((element as HTMLInputElement).type || 'text').toLowerCase());
  return false;
}

export const SETTLE_DELAYS_MS = [80, 400] as const;
const KEYBOARD_ALLOWANCE = 120;

/**
 * On touch screens an on-screen keyboard that closes can leave the page scrolled past its end,
 * with the screen's bottom half blank. After each viewport change, once things have settled,
 * scroll back into range, unless the reader zoomed in or is still typing with the keyboard up.
 */
export function settleViewport(win: Window): () => void {
  const viewport = win.visualViewport;
  let coarse = false;
  try {
    coarse = typeof win.matchMedia === 'function' && win.matchMedia('(pointer: coarse)').matches;
  } catch {
    coarse = false;
  }
  if (!viewport || !coarse) return () => {};
  const doc = win.document;
  const tallest = new Map<number, number>();
  let timers: ReturnType<typeof setTimeout>[] = [];

  const remember = () => {
    const width = Math.round(viewport.width);
    const seen = tallest.get(width) ?? 0;
    if (viewport.height > seen) tallest.set(width, viewport.height);
    return tallest.get(width) ?? viewport.height;
  };

  const settle = () => {
    const tallestHere = remember();
    if (viewport.scale > 1.05) return;
    if (isTextField(doc.activeElement) && viewport.height <= tallestHere - KEYBOARD_ALLOWANCE) return;
    let range = doc.documentElement.scrollHeight - viewport.height;
    if (range < KEYBOARD_ALLOWANCE) range = 0;
    if (win.scrollY > range) win.scrollTo(win.scrollX, range);
  };

  const schedule = () => {
    remember();
    for (const t of timers) clearTimeout(t);
    timers = SETTLE_DELAYS_MS.map((ms) => setTimeout(settle, ms));
  };

  viewport.addEventListener('resize', schedule);
  doc.addEventListener('focusout', schedule, true);
  settle();
  return () => {
    for (const t of timers) clearTimeout(t);
    viewport.removeEventListener('resize', schedule);
    doc.removeEventListener('focusout', schedule, true);
  };
}

/** Installed as an app on a small phone, the screen stays upright where the device allows. */
export function lockPortraitWhenInstalled(win: Window): void {
  try {
    const standalone = typeof win.matchMedia === 'function' && win.matchMedia('(display-mode: standalone)').matches;
    const smaller = Math.min(win.screen?.width ?? Infinity, win.screen?.height ?? Infinity);
    if (!standalone || !(smaller < 500)) return;
    const orientation = win.screen.orientation as ScreenOrientation & { lock?: (o: string) => Promise<void> };
    orientation?.lock?.('portrait')?.catch(() => undefined);
  } catch {
    // a refusal is the device's choice
  }
}

/** Whether the page comes from the test realm's site (or a subdomain of it). */
export function isTestSite(hostname: string, testHost: string): boolean {
  if (!hostname || !testHost) return false;
  const host = hostname.toLowerCase();
  const test = testHost.toLowerCase();
  return host === test || host.endsWith('.' + test);
}

export const DEV_TITLE_PREFIX = '[DEV] ';

/** Marks the page as the development server's: a ribbon and a title prefix (once). */
export function markDevServer(doc: Document): () => void {
  if (!doc.title.startsWith(DEV_TITLE_PREFIX)) doc.title = DEV_TITLE_PREFIX + doc.title;
  let ribbon = doc.getElementById('talvane-dev-ribbon');
  if (!ribbon) {
    ribbon = doc.createElement('div');
    ribbon.id = 'talvane-dev-ribbon';
    ribbon.className = 'dev-ribbon';
    ribbon.setAttribute('aria-hidden', 'true');
    ribbon.textContent = 'DEV SERVER';
    doc.body.append(ribbon);
  }
  const placed = ribbon;
  return () => placed.remove();
}
