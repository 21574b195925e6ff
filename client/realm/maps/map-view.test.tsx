import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { ActionType as T, setButtons, updateCharacter } from '../../state/index.ts';
import { renderRealm } from '../testing.tsx';
import { MapView, resetTrailCache } from './MapView.tsx';
import { postsInDisc } from './MiddleEarthDrawing.tsx';
import { TRAIL_KEY } from './trail.ts';

afterEach(() => cleanup());
beforeEach(() => {
  sessionStorage.clear();
  resetTrailCache();
});

// happy-dom lays nothing out: give the map a box the size of its drawing.
function sized(size: number) {
  const svg = document.querySelector('svg.map-svg') as SVGSVGElement;
  svg.getBoundingClientRect = () => ({ left: 0, top: 0, width: size, height: size, right: size, bottom: size, x: 0, y: 0, toJSON() {} }) as DOMRect;
  return svg;
}

function at(x: number, y: number, extra: Record<string, unknown> = {}) {
  const view = renderRealm(<MapView large={false} />);
  act(() => void view.store.dispatch(updateCharacter({ x: String(x), y: String(y), location: '', ...extra })));
  return view;
}

describe('MapView', () => {
  it('names the character’s place in its label, and without a position says less', () => {
    const { store } = at(200, -10);
    screen.getByRole('img', { name: 'Realm map. You are in Mordor at 200, -10' });
    act(() => void store.dispatch({ type: T.CLEAR_CHARACTER }));
    screen.getByRole('img', { name: 'Realm map.' });
    expect((screen.getByRole('button', { name: 'Near me' }) as HTMLButtonElement).disabled).toBe(true);
  });

  it('shows the sub-realm map the location names, with its heading', () => {
    at(0, 4, { location: 'The Old Watchtower', realm: 3 });
    screen.getByText('TOLFALAS, IN THE BAY OF BELFALAS');
    screen.getByRole('img', { name: 'Map of Tolfalas. You are in The Old Watchtower at 0, 4' });
  });

  it('picks a point and walks there with Move To, or says why not', () => {
    const { store, answers } = at(0, 0);
    const svg = sized(280);
    act(() => void store.dispatch(setButtons(['Look', 'Remove tokens', '', '', '', '', '', ''], true)));
    fireEvent.click(svg, { clientX: 200, clientY: 140 });
    fireEvent.click(screen.getByRole('button', { name: 'Walk there' }));
    screen.getByText("Move To isn't available right now (finish what you're doing first).");
    expect(answers).toEqual([]);
    expect(store.getState().buttons[0]).toBe('Look');
    act(() => void store.dispatch(setButtons(['Look', 'Move To', '', '', '', '', '', ''], true)));
    fireEvent.click(screen.getByRole('button', { name: 'Walk there' }));
    expect(answers).toEqual(['1']);
    expect(store.getState().buttons.every((b) => b === '')).toBe(true);
    expect(screen.queryByRole('button', { name: 'Walk there' })).toBeNull();
  });

  it('drops the target on a click outside the disc', () => {
    at(0, 0);
    const svg = sized(280);
    fireEvent.click(svg, { clientX: 150, clientY: 150 });
    screen.getByRole('button', { name: 'Walk there' });
    fireEvent.click(svg, { clientX: 2, clientY: 2 });
    expect(screen.queryByRole('button', { name: 'Walk there' })).toBeNull();
  });

  it('keeps the trail in Middle-earth only', () => {
    const { store } = at(1, 1);
    act(() => void store.dispatch(updateCharacter({ x: '2', y: '1' })));
    act(() => void store.dispatch(updateCharacter({ x: '5', y: '5', location: 'The Old Watchtower', realm: 4 })));
    act(() => void store.dispatch(updateCharacter({ x: '3', y: '1', location: '', realm: 0 })));
    expect(JSON.parse(sessionStorage.getItem(TRAIL_KEY) ?? '[]')).toEqual([[1, 1], [2, 1], [3, 1]]);
  });

  it('draws a bounded number of posts however far out the character is', () => {
    expect(postsInDisc(1e13, 1e13, 0.35 * Math.hypot(1e13, 1e13))).toHaveLength(0);
    expect(postsInDisc(0, 0, 500).map((p) => p.n)).toEqual([1, 1, 1, 1]);
    at(1e13, 0);
    fireEvent.click(screen.getByRole('button', { name: 'Near me' }));
    screen.getByText('Beyond the Point of No Return,');
  });
});
