import { act, fireEvent, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { updateCharacter } from '../../state/index.ts';
import { renderRealm } from '../testing.tsx';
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
