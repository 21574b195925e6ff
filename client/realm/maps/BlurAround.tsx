// The blurred backdrop of a window, drawn around the window rather than under it. A blur over
// the whole page is worked out again for every changed pixel above it: the tooltip that follows
// the pointer across the full map, or the ravens window filling with cards as it grows in, would
// have the whole page blurred again on every frame. Four strips that stop at the window's edge
// (and the rounded corners' squares beneath it) see nothing of what changes inside it.
import { useLayoutEffect, useState } from 'react';

export interface Rect {
  readonly left: number;
  readonly top: number;
  readonly width: number;
  readonly height: number;
}

/**
 * The parts of the view outside the window: above, below, and beside it. They never overlap
 * the window, and together with it they cover the view; empty strips are left out. A window
 * with rounded corners shows the page through them: `radius` adds a square of that size inside
 * each corner, drawn beneath the window, so those bits are blurred as well.
 */
export function stripsAround(view: { width: number; height: number }, box: Rect, radius = 0): Rect[] {
  const clamp = (v: number, hi: number) => Math.min(Math.max(v, 0), hi);
  const left = clamp(box.left, view.width);
  const right = clamp(box.left + box.width, view.width);
  const top = clamp(box.top, view.height);
  const bottom = clamp(box.top + box.height, view.height);
  const strips: Rect[] = [
    { left: 0, top: 0, width: view.width, height: top },
    { left: 0, top: bottom, width: view.width, height: view.height - bottom },
    { left: 0, top, width: left, height: bottom - top },
    { left: right, top, width: view.width - right, height: bottom - top },
  ];
  const r = Math.min(Math.max(radius, 0), box.width / 2, box.height / 2);
  if (r > 0) {
    for (const [x, y] of [
      [box.left, box.top],
      [box.left + box.width - r, box.top],
      [box.left, box.top + box.height - r],
      [box.left + box.width - r, box.top + box.height - r],
    ]) {
      const l = clamp(x, view.width);
      const t = clamp(y, view.height);
      strips.push({ left: l, top: t, width: clamp(x + r, view.width) - l, height: clamp(y + r, view.height) - t });
    }
  }
  return strips.filter((s) => s.width > 0 && s.height > 0);
}

/** The largest of the element's corner radii, in pixels. */
function cornerRadius(el: HTMLElement): number {
  const style = getComputedStyle(el);
  const radii = [style.borderTopLeftRadius, style.borderTopRightRadius, style.borderBottomLeftRadius, style.borderBottomRightRadius].map((v) => parseFloat(v));
  return Math.max(0, ...radii.filter((v) => Number.isFinite(v)));
}

/**
 * The window's box in the view, from its layout: its opening animation scales it, and a box
 * read mid-animation would leave a sharp rim once it has grown.
 */
function layoutBox(el: HTMLElement): Rect {
  let left = 0;
  let top = 0;
  for (let at: HTMLElement | null = el; at; at = at.offsetParent as HTMLElement | null) {
    left += at.offsetLeft - (at === el ? 0 : at.scrollLeft);
    top += at.offsetTop - (at === el ? 0 : at.scrollTop);
  }
  return { left, top, width: el.offsetWidth, height: el.offsetHeight };
}

/** Blurs the page around `target`, following it as it grows, shrinks or the view changes. */
export function BlurAround({ target: el, blur }: { target: HTMLElement | null; blur: string }) {
  const [strips, setStrips] = useState<Rect[]>([]);
  useLayoutEffect(() => {
    if (!el) return;
    const measure = () => setStrips(stripsAround({ width: window.innerWidth, height: window.innerHeight }, layoutBox(el), cornerRadius(el)));
    measure();
    const observer = typeof ResizeObserver === 'function' ? new ResizeObserver(measure) : undefined;
    observer?.observe(el);
    if (el.parentElement) observer?.observe(el.parentElement);
    window.addEventListener('resize', measure);
    return () => {
      observer?.disconnect();
      window.removeEventListener('resize', measure);
    };
  }, [el]);
  // Placed by their own style rather than a sheet: any window of the layer may blur around itself.
  return (
    <>
      {strips.map((s, i) => (
        <div
          key={i}
          className="blur-around-strip"
          aria-hidden="true"
          style={{ position: 'fixed', zIndex: 'var(--chakra-zIndices-modal)', pointerEvents: 'none', left: s.left, top: s.top, width: s.width, height: s.height, backdropFilter: `blur(${blur})`, WebkitBackdropFilter: `blur(${blur})` }}
        />
      ))}
    </>
  );
}
