import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { landTooltip, readSky, skyLandLines, skySummary, weatherLands, weatherLook } from './weather.ts';

describe('weatherLook', () => {
  it.each([
    ['none', 'clear skies'],
    ['rain:0.7', 'rain'],
    ['snow:1', 'a whiteout'],
    ['snow:0.6', 'snow'],
    ['custom:1:{"tint":"#ffb347"}', 'heat haze'],
    // Two special colours: the earlier row wins.
    ['custom:1:{"tint":"#cfe0f0","sky":"#3a0808"}', 'the Shadow’s dark sky'],
    ['custom:1:{"tint":"#000000"}', 'an eclipse'],
    ['custom:1:{"a":"#eef6ff"}', 'snow'],
    ['storm', 'a storm'],
    ['leaves', 'falling leaves'],
    ['petals', 'drifting petals'],
    ['fireflies', 'fireflies'],
    ['mist', 'mist'],
    ['embers', 'embers from Orodruin'],
    ['ash', 'falling ash'],
    ['bubbles', 'the deep sea'],
    ['sunshine', 'clear skies'],
  ])('%s is %s', (weather, words) => {
    expect(weatherLook(weather).words).toBe(words);
  });
});

describe('the lands', () => {
  it('are the 25 lands, each label point inside its own land', () => {
    expect(weatherLands).toHaveLength(25);
    for (const land of weatherLands) {
      const r = Math.hypot(land.label.x - 400, land.label.y - 400);
      expect(r).toBeGreaterThanOrEqual(land.inner);
      expect(r).toBeLessThanOrEqual(land.outer);
    }
    const angmar = weatherLands.find((l) => l.name === 'Angmar')!;
    // Quadrant 1 is the north-west: left of and above the centre.
    expect(angmar.label.x).toBeLessThan(400);
    expect(angmar.label.y).toBeLessThan(400);
  });
});

describe('the realm-sky answer', () => {
  it('counts only whole numbers, reads only strings and skips unknown lands', () => {
    const sky = readSky({
      lands: [
        { land: 'Mirkwood', heroes: '2', weather: 'rain' },
        { land: 'Angmar', heroes: 3, weather: 42 },
        { land: 'Nowhere', heroes: 9, weather: 'snow' },
        { land: 'Umbar', heroes: 1.5, weather: 'mist' },
        { land: 'the heart of the realm', heroes: 1, weather: 'snow:1' },
      ],
      shadow: { land: 'Angmar', x: -410, y: 388 },
      star: 'Mirkwood',
    });
    expect(skySummary(sky)).toBe(
      '4 heroes are out in Middle-earth now. 🐉 The Shadow of Ancalagon is abroad in Angmar, at (-410, 388). ⭐ A fallen star lies unfound in Mirkwood: /star shows the way.',
    );
    expect(skyLandLines(sky)).toEqual(['🌨️ The heart of the realm: 1 hero, under a whiteout', '☀️ Angmar: 3 heroes, under clear skies']);
    const mirkwood = weatherLands.find((l) => l.name === 'Mirkwood')!;
    expect(landTooltip(mirkwood, sky)).toBe('Mirkwood: rain');
  });

  it('an empty list has no lands', () => {
    expect(readSky({ lands: [] }).hasLands).toBe(false);
    expect(readSky(null).hasLands).toBe(false);
  });

  it('never throws and always sums to a whole number on hostile answers', () => {
    const names = [...weatherLands.map((l) => l.name), '__proto__', 'constructor', ''];
    const value = fc.oneof(fc.string(), fc.integer(), fc.double(), fc.boolean(), fc.constant(null), fc.object(), fc.array(fc.anything()));
    const land = fc.record({ land: fc.oneof(fc.constantFrom(...names), value), heroes: value, weather: value }, { requiredKeys: [] });
    const answer = fc.oneof(fc.anything(), fc.record({ lands: fc.oneof(fc.array(fc.oneof(land, value)), value), shadow: value, star: value }));
    fc.assert(
      fc.property(answer, (data) => {
        const sky = readSky(data);
        const summary = skySummary(sky);
        expect(summary).toMatch(/^\d+ (hero is|heroes are) out/);
        for (const l of weatherLands) landTooltip(l, sky);
        skyLandLines(sky);
      }),
    );
  });
});
