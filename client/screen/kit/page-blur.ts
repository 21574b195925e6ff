// The blurred page beneath a window. The page itself is blurred (a filter on the app's root),
// not the window's backdrop: a backdrop filter is composited again on every frame, so a window
// holding a tooltip, a pulsing dot or cards growing in would have the whole view blurred anew
// sixty times a second where the compositor draws in software. A filter on content that does
// not change is painted once into the page's tiles. That holds only while nothing inside the
// page is a compositing layer of its own (a layer under a filter makes the filter a per-frame
// effect again), so while the page is blurred its layer hints and animations are set aside by
// the `page-blurred` rule in page.css; windows live in portals outside the root and keep theirs.
import { useLayoutEffect } from 'react';

export const PAGE_BLURRED_CLASS = 'page-blurred';

/** Each open window's blur radius in pixels; the page shows the largest. */
const owners = new Map<symbol, number>();

function pageRoot(): HTMLElement | null {
  return typeof document === 'undefined' ? null : document.getElementById('root');
}

function apply(): void {
  const root = pageRoot();
  if (!root) return;
  if (owners.size === 0) {
    root.classList.remove(PAGE_BLURRED_CLASS);
    root.style.removeProperty('--page-blur');
    return;
  }
  root.style.setProperty('--page-blur', `${Math.max(...owners.values())}px`);
  root.classList.add(PAGE_BLURRED_CLASS);
}

/**
 * Blurs the page by `px` pixels while the calling window is mounted (and `active`). Laid out
 * before the window's first paint, so the window never shows over a sharp page.
 */
export function usePageBlur(px: number, active = true): void {
  useLayoutEffect(() => {
    if (!active || !(px > 0)) return;
    const key = Symbol('page-blur');
    owners.set(key, px);
    apply();
    return () => {
      owners.delete(key);
      apply();
    };
  }, [px, active]);
}

/** The same as a component, for a window's children: it goes with the window's exit animation. */
export function PageBlur({ px }: { px: number }): null {
  usePageBlur(px);
  return null;
}
