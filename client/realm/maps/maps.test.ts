import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { takePlannedMove } from '../../screen/kit/planned-move.ts';
import { bandRadii, nearMeFrame, subRealmFrame, wholeRealmFrame, wholeRadiusOf, LARGE_MAP, SMALL_MAP } from './frame.ts';
import {
  accentedPlaceName,
  circleOf,
  mapRegionOf,
  middleEarthPlace,
  nearestPost,
  postsWithin,
  quadrantOf,
  subRealmPlace,
  voyagePlace,
} from './places.ts';
import { extendTrail, parseTrail, TRAIL_LENGTH } from './trail.ts';
import { moveToIndex, walkThere } from './walk.ts';

const at = (c: number) => 125 * (c - 1) + 10; // a distance inside circle c

describe('Middle-earth lands', () => {
  it.each([
    [0, 0, "The Lord's Chamber"],
    [0, -1, 'Anorien'],
    [200, -10, 'Mordor'],
    [200, 10, 'Rovanion'],
    [0, -at(25), 'The Plateau of Gorgoroth'],
    [0, -at(26), 'The Plateau of Gorgoroth'],
    [0, -at(27), 'The Cracks of Doom'],
    [0, -at(28), 'The Cracks of Doom'],
    [0, -at(29), 'The Plateau of Gorgoroth'],
    [0, -at(30), 'The Plateau of Gorgoroth'],
    [0, -at(31), 'The Vale of Udun'],
    [0, -at(35), 'The Vale of Udun'],
    [0, -at(36), 'Morannon'],
    [-at(7), 10, 'The Barrow-downs'],
    [at(14), 10, 'Mirkwood'],
    [-at(70), -10, 'Umbar'],
    [at(280), 5, 'Forodwaith'],
    [0, at(150), 'Kennaquahir'],
    [0, at(500), 'The Ashen Mountains'],
    [0, at(1200), 'The Walls of the Night'],
    [1_000_000, 0, 'The Point of No Return'],
    [0, -1e13, 'The Point of No Return'],
  ])('(%d, %d) is %s', (x, y, name) => {
    expect(middleEarthPlace(x, y)).toBe(name);
  });

  it('numbers circles and quadrants', () => {
    expect([circleOf(0, 0), circleOf(124.9, 0), circleOf(125, 0)]).toEqual([1, 1, 2]);
    expect([quadrantOf(0, -1), quadrantOf(1, -1), quadrantOf(0, 0), quadrantOf(1, 0)]).toEqual([0, 1, 2, 3]);
  });

  it.each([
    [-260, 30, { n: 2, x: -400, y: 400 }],
    [0, 0, { n: 1, x: 100, y: 100 }],
    [950, -3000, { n: 5, x: 2500, y: -2500 }],
  ])('the nearest post of (%d, %d)', (x, y, post) => {
    expect(nearestPost(x, y)).toEqual(post);
  });

  it('lists posts by ring up to a limit', () => {
    expect(postsWithin(99)).toEqual([]);
    expect(postsWithin(400).map((p) => p.n)).toEqual([1, 1, 1, 1, 2, 2, 2, 2]);
    expect(postsWithin(Infinity)).toEqual([]);
  });
});

describe('sub-realm places', () => {
  it.each([
    [1, -1100, 1150, 'Tavrobel'], // exactly at its radius
    [1, 0, 100, 'Avallone'],
    [1, -1000, -1000, 'The Western Shore'],
    [1, 0, 3200, 'The Shores of Tol Eressea'],
    [2, -2700, 0, 'The Shores of the Outer Sea'],
    [2, 1300, -1000, 'The Pelori'],
    [2, -550, 150, 'Ezellohar'],
    [4, 0, 4, 'The Old Watchtower'],
    [4, 0, 18, 'The Landing of Tolfalas'], // exactly at its radius
    [7, 32, 12, 'Drowned Numenor'], // e = 0.8 exactly is inside
    [7, 32, 12.1, 'The Deeps'],
    [5, 0, 39, 'The Shores of Rhun'],
    [7, -28, 14, 'The Drowned Haven of Andunie'],
  ] as const)('region %d at (%d, %d): %s', (region, x, y, name) => {
    expect(subRealmPlace(region, x, y)).toBe(name);
  });

  it('takes the first hit where two places overlap', () => {
    // (0, 6): the Landing (0, 24, 6) misses; the Watchtower (0, 0, 6) hits at exactly its radius.
    expect(subRealmPlace(4, 0, 6)).toBe('The Old Watchtower');
    // (-8, -40) lies in the Quays only; (0, 20) between the Gate and the Walls is the isle.
    expect(subRealmPlace(3, 0, 20)).toBe('The Isle of Cair Andros');
  });

  it('names the Isles of the West from the character’s isle', () => {
    expect(voyagePlace(-38, -6, 0)).toEqual({ name: 'The Shore of Tol Morwen', onVoyage: true });
    expect(voyagePlace(30, -12, 0)).toEqual({ name: 'Tol Fuin (not this voyage)', onVoyage: false });
    expect(voyagePlace(0, 0, 0)).toEqual({ name: 'The open sea', onVoyage: false });
    expect(voyagePlace(30, -12, undefined)).toEqual({ name: 'The Black Pines', onVoyage: true });
  });

  it('accents the names that carry accents, and only those', () => {
    expect(accentedPlaceName('Drowned Numenor')).toBe('Drowned Númenor');
    expect(accentedPlaceName('The Gardens of Lorien')).toBe('The Gardens of Lórien');
    expect(accentedPlaceName('Lorien')).toBe('Lorien');
    expect(accentedPlaceName('Bree')).toBe('Bree');
  });

  it.each([
    [3, 'The Landing of Tolfalas', 4],
    [9, 'Nowhere Known', 0],
    [4, 'The Landing of Tolfalas', 4],
    [5, 'Bree', 5],
    [undefined, 'Valmar', 2],
    [2.5, 'Bree', 0],
    [0, '', 0],
  ])('realm %s at %j shows region %d', (realm, location, region) => {
    expect(mapRegionOf(realm, location)).toBe(region);
  });
});

describe('map frames', () => {
  it('draws a circle-5 point inside the 5–9 band', () => {
    const R = 254;
    const [inner, outer] = bandRadii(5, 9, R);
    const r = wholeRadiusOf(510, R);
    expect(circleOf(510, 0)).toBe(5);
    expect(r).toBeGreaterThan(inner);
    expect(r).toBeLessThan(outer);
    expect(wholeRadiusOf(499, R)).toBeLessThan(inner);
  });

  const frames = [
    ['whole, small', wholeRealmFrame(SMALL_MAP, false), 180_000],
    ['whole, large', wholeRealmFrame(LARGE_MAP, true), 180_000],
    ['near me', nearMeFrame(SMALL_MAP, false, 3000, -2000), 1500],
    ...([1, 2, 3, 4, 5, 6, 7] as const).map((r) => [`region ${r}`, subRealmFrame(r, LARGE_MAP, true), r <= 2 ? 3500 : 60] as const),
    ['isle close-up', subRealmFrame(6, SMALL_MAP, false, { x: 21, y: 21 }), 14],
  ] as const;

  it.each(frames)('%s: screen to world and back within a unit', (_, frame, reach) => {
    fc.assert(
      fc.property(fc.double({ min: -reach, max: reach, noNaN: true }), fc.double({ min: -reach, max: reach, noNaN: true }), (x, y) => {
        const [px, py] = frame.toScreen(x, y);
        const [bx, by] = frame.toWorld(px, py);
        // A unit per scale: the pixel error the map could show is what matters, so compare on screen.
        const [qx, qy] = frame.toScreen(bx, by);
        expect(Math.hypot(qx - px, qy - py)).toBeLessThan(1);
      }),
      { numRuns: 200 },
    );
  });
});

describe('the trail', () => {
  it('grows only when the position changes, and keeps 40 points', () => {
    let trail = extendTrail([], 1, 1);
    expect(extendTrail(trail, 1, 1)).toBe(trail);
    for (let i = 0; i < 100; i++) trail = extendTrail(trail, i, -i);
    expect(trail).toHaveLength(TRAIL_LENGTH);
    expect(trail[TRAIL_LENGTH - 1]).toEqual([99, -99]);
  });

  it.each([
    ['not JSON', '{', []],
    ['an object', '{"a":1}', []],
    ['mixed junk', '[[1,2],"x",[3],[null,4],[5,6,7],[8,9]]', [[1, 2], [8, 9]]],
    ['huge numbers become infinite', '[[1e999,1],[2,3]]', [[2, 3]]],
  ])('%s', (_, raw, trail) => {
    expect(parseTrail(raw)).toEqual(trail);
  });

  it('survives any stored value', () => {
    fc.assert(
      fc.property(fc.oneof(fc.string(), fc.json(), fc.array(fc.tuple(fc.double(), fc.double())).map((a) => JSON.stringify(a))), (raw) => {
        const trail = parseTrail(raw);
        expect(trail.length).toBeLessThanOrEqual(TRAIL_LENGTH);
        for (const [x, y] of trail) expect(Number.isFinite(x) && Number.isFinite(y)).toBe(true);
      }),
    );
  });
});

describe('Walk there', () => {
  it.each([
    [['Fight', 'Move To', '', '', '', '', '', ''], 1],
    [['Remove tokens', 'move   to', '', '', '', '', '', ''], 1],
    [['MOVETO', '', '', '', '', '', '', ''], 0],
    [['Remove tokens', 'Move tomorrow', 'Look', '', '', '', '', ''], -1],
  ])('%j → %d', (labels, index) => {
    expect(moveToIndex(labels)).toBe(index);
  });

  it('plans, clears the buttons and presses Move To; a plan lasts under 20 s', () => {
    const actions: string[] = [];
    const answers: number[] = [];
    const deps = { dispatch: (a: { type: string }) => actions.push(a.type), sendAnswer: (n: number) => answers.push(n), now: 1_000_000 };
    expect(walkThere(['Look', 'Move To'], { x: 10.4, y: -3.6 }, deps)).toBe(true);
    expect(actions).toEqual(['CLEAR_BUTTONS']);
    expect(answers).toEqual([1]);
    expect(takePlannedMove(1_000_000 + 19_900)).toEqual({ x: 10, y: -4 });
    walkThere(['Move To'], { x: 1, y: 1 }, deps);
    expect(takePlannedMove(1_000_000 + 20_000)).toBeNull();
    expect(walkThere(['Look'], { x: 1, y: 1 }, deps)).toBe(false);
    expect(answers).toEqual([1, 0]);
  });
});
