import { useEffect, useState } from 'react';

export type LayoutMode = 'phoneLandscape' | 'phone' | 'narrow' | 'wide';

export const PHONE_LANDSCAPE_QUERY = '(max-height: 500px) and (orientation: landscape) and (pointer: coarse)';
const EM = 16;

/** The modern layout for a window width (px) and whether the landscape phone query matches. */
export function layoutMode(width: number, landscapePhone: boolean): LayoutMode {
  const narrowWidth = width < 48 * EM;
  if ((narrowWidth || landscapePhone) && landscapePhone) return 'phoneLandscape';
  if (narrowWidth || landscapePhone) return 'phone';
  if (width < 80 * EM) return 'narrow';
  return 'wide';
}

function currentMode(win: Window): LayoutMode {
  let landscape = false;
  try {
    landscape = typeof win.matchMedia === 'function' && win.matchMedia(PHONE_LANDSCAPE_QUERY).matches;
  } catch {
    landscape = false;
  }
  return layoutMode(win.innerWidth, landscape);
}

/** The modern layout, following the window's size. */
export function useLayoutMode(win: Window = window): LayoutMode {
  const [mode, setMode] = useState(() => currentMode(win));
  useEffect(() => {
    const update = () => setMode(currentMode(win));
    win.addEventListener('resize', update);
    win.addEventListener('orientationchange', update);
    let query: MediaQueryList | null = null;
    try {
      query = typeof win.matchMedia === 'function' ? win.matchMedia(PHONE_LANDSCAPE_QUERY) : null;
      query?.addEventListener?.('change', update);
    } catch {
      query = null;
    }
    update();
    return () => {
      win.removeEventListener('resize', update);
      win.removeEventListener('orientationchange', update);
      query?.removeEventListener?.('change', update);
    };
  }, [win]);
  return mode;
}

/** Whether a media query matches now and as it changes. */
export function useMediaQuery(query: string, win: Window = window): boolean {
  const read = () => {
    try {
      return typeof win.matchMedia === 'function' && win.matchMedia(query).matches;
    } catch {
      return false;
    }
  };
  const [matches, setMatches] = useState(read);
  useEffect(() => {
    let list: MediaQueryList | null = null;
    const update = () => setMatches(read());
    try {
      list = typeof win.matchMedia === 'function' ? win.matchMedia(query) : null;
      list?.addEventListener?.('change', update);
    } catch {
      list = null;
    }
    update();
    return () => list?.removeEventListener?.('change', update);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [query, win]);
  return matches;
}
