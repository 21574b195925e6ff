// The blurred backdrop of the full map, drawn around the window rather than under it. A blur
// over the whole page is worked out again for every changed pixel above it: the tooltip that
// follows the pointer across the map would have the whole page blurred again on every frame.
// Four strips that stop at the window's edge see nothing of what changes inside it.
import { useLayoutEffect, useState } from 'react';

export interface Rect {
  readonly left: number;
  readonly top: number;
  readonly width: number;
  readonly height: number;
}

/**
 * The parts of the view outside the window: above, below, and beside it. They never overlap
 * the window, and together with it they cover the view; empty strips are left out.
 */
export function stripsAround(view: { width: number; height: number }, box: Rect): Rect[] {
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
  return strips.filter((s) => s.width > 0 && s.height > 0);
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
    const measure = () => setStrips(stripsAround({ width: window.innerWidth, height: window.innerHeight }, layoutBox(el)));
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
  return (
    <>
      {strips.map((s, i) => (
        <div
          key={i}
          className="map-blur-strip"
          aria-hidden="true"
          style={{ left: s.left, top: s.top, width: s.width, height: s.height, backdropFilter: `blur(${blur})`, WebkitBackdropFilter: `blur(${blur})` }}
        />
      ))}
    </>
  );
}
