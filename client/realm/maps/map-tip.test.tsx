import { act, fireEvent, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { updateCharacter } from '../../state/index.ts';
import { renderRealm } from '../testing.tsx';
import { stripsAround, type Rect } from './BlurAround.tsx';
import { SMALL_MAP, wholeRealmFrame } from './frame.ts';
import { MapView, resetTrailCache } from './MapView.tsx';

// The drawing without its memo: it draws again whenever the map view does, so the count shows
// whether a pointer move reaches the map under the tooltip.
const drawn = vi.hoisted(() => ({ count: 0 }));
vi.mock('./MiddleEarthDrawing.tsx', async (original) => {
  const real = await original<typeof import('./MiddleEarthDrawing.tsx')>();
  const Inner = (real.MiddleEarthDrawing as unknown as { type: (p: unknown) => unknown }).type;
  return {
    ...real,
    MiddleEarthDrawing: (props: unknown) => {
      drawn.count++;
      return Inner(props);
    },
  };
});

beforeEach(() => {
  sessionStorage.clear();
  resetTrailCache();
});

function mapWithSign() {
  const view = renderRealm(<MapView large={false} />);
  act(() => {
    view.store.dispatch(updateCharacter({ x: '0', y: '0', location: '' }));
    view.store.dispatch({ type: 'SIGN_ADD', sign: { id: 7, x: 3000, y: 0, author: 'Ori', text: 'Meet here' } });
  });
  const svg = document.querySelector('svg.map-svg') as SVGSVGElement;
  svg.getBoundingClientRect = () => ({ left: 0, top: 0, width: SMALL_MAP, height: SMALL_MAP, right: SMALL_MAP, bottom: SMALL_MAP, x: 0, y: 0, toJSON() {} }) as DOMRect;
  return svg;
}

describe('the map tooltip', () => {
  it('names the nearest signpost within reach, and goes away off the map', () => {
    const svg = mapWithSign();
    const [sx, sy] = wholeRealmFrame(SMALL_MAP, false).toScreen(3000, 0);
    fireEvent.pointerMove(svg, { clientX: sx + 2, clientY: sy });
    const tip = screen.getByRole('tooltip');
    expect(tip.textContent).toContain('⚑ Ori: "Meet here"');
    expect(tip.textContent).toContain('Nearest post: ');
    fireEvent.pointerMove(svg, { clientX: sx - 40, clientY: sy + 40 });
    expect(screen.getByRole('tooltip').textContent).not.toContain('Meet here');
    fireEvent.pointerMove(svg, { clientX: 1, clientY: 1 });
    expect(screen.queryByRole('tooltip')).toBeNull();
    fireEvent.pointerMove(svg, { clientX: sx, clientY: sy });
    fireEvent.pointerLeave(svg);
    expect(screen.queryByRole('tooltip')).toBeNull();
  });

  it('follows the pointer without drawing the map again', () => {
    const svg = mapWithSign();
    const before = drawn.count;
    for (let i = 0; i < 20; i++) fireEvent.pointerMove(svg, { clientX: 60 + i * 8, clientY: 140 });
    screen.getByRole('tooltip');
    fireEvent.pointerLeave(svg);
    expect(drawn.count).toBe(before);
    // A change the map does show still draws it.
    act(() => void document.querySelector<HTMLButtonElement>('.map-pill:not(.map-pill-on)')?.click());
    expect(drawn.count).toBeGreaterThan(before);
  });
});

describe('stripsAround', () => {
  const view = { width: 1000, height: 800 };
  const area = (r: Rect) => r.width * r.height;
  const overlap = (a: Rect, b: Rect) =>
    Math.max(0, Math.min(a.left + a.width, b.left + b.width) - Math.max(a.left, b.left)) *
    Math.max(0, Math.min(a.top + a.height, b.top + b.height) - Math.max(a.top, b.top));
  it.each([
    ['centred', { left: 200, top: 100, width: 600, height: 600 }, 4],
    ['touching the top and sides', { left: 0, top: 0, width: 1000, height: 500 }, 1],
    ['larger than the view', { left: -50, top: -50, width: 1200, height: 900 }, 0],
    ['partly off the right', { left: 900, top: 300, width: 400, height: 100 }, 3],
  ])('%s: covers the rest of the view, never the window', (_, box, count) => {
    const strips = stripsAround(view, box);
    expect(strips).toHaveLength(count);
    const visible = overlap(box, { left: 0, top: 0, ...view });
    expect(strips.reduce((sum, s) => sum + area(s), 0)).toBe(area({ left: 0, top: 0, ...view }) - visible);
    for (const s of strips) expect(overlap(s, box)).toBe(0);
    for (let i = 0; i < strips.length; i++) for (let j = i + 1; j < strips.length; j++) expect(overlap(strips[i], strips[j])).toBe(0);
  });

  // Rounded corners show the page through them: a square beneath each corner blurs those bits,
  // and nothing else of the window is covered.
  it.each([
    ['centred', { left: 200, top: 100, width: 600, height: 600 }, 14, 14 * 14 * 4],
    ['partly off the right', { left: 900, top: 300, width: 400, height: 100 }, 14, 14 * 14 * 2],
    ['a radius larger than the window', { left: 200, top: 100, width: 20, height: 10 }, 50, 5 * 5 * 4],
    ['no radius', { left: 200, top: 100, width: 600, height: 600 }, 0, 0],
  ])('%s: corner squares cover only the corners', (_, box, radius, covered) => {
    const plain = stripsAround(view, box);
    const strips = stripsAround(view, box, radius);
    expect(strips.slice(0, plain.length)).toEqual(plain);
    const corners = strips.slice(plain.length);
    expect(corners.reduce((sum, s) => sum + overlap(s, box), 0)).toBe(covered);
    const r = Math.min(radius, box.width / 2, box.height / 2);
    for (const c of corners) {
      expect(c.width).toBeLessThanOrEqual(r);
      expect(c.height).toBeLessThanOrEqual(r);
      // Each touches two of the window's edges: it sits in a corner.
      const edgesX = [c.left === box.left, c.left + c.width === box.left + box.width].filter(Boolean).length;
      const edgesY = [c.top === box.top, c.top + c.height === box.top + box.height].filter(Boolean).length;
      expect(edgesX + edgesY).toBeGreaterThanOrEqual(2);
      expect(overlap(c, { left: 0, top: 0, ...view })).toBe(c.width * c.height);
    }
  });
});
