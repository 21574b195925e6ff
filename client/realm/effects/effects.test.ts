import fc from 'fast-check';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WEATHER_PRESETS, normaliseSpec, type FxRecord, type ParticleSpec } from '../../state/lines/index.ts';
import { EffectsLayer, backingScale, type LayerInputs } from './layer.ts';
import { PARTICLE_CAP, WEATHER_CAP, cappedCount, drawParticle, newParticle, particleCount } from './particles.ts';
import { Scene } from './scene.ts';
import { fakePage, recordingContext, type FakePage } from './testing.ts';

const storm = WEATHER_PRESETS.storm;
const half = () => 0.5;

describe('particles', () => {
  it.each([
    ['storm at 0.5', 1600, 900, storm.density, 0.5, 274],
    ['snow at 1', 1600, 900, 80, 1, 115],
    ['a small window', 320, 200, 70, 0.6, 3],
    ['no room', 0, 900, 380, 1, 0],
  ])('%s: particleCount', (_what, w, h, density, strength, count) => {
    expect(particleCount(w, h, density, strength)).toBe(count);
  });

  it.each([
    // dir, expected x, y, vx, vy for size 4 (random 0.5 → size = low), speed 100
    ['down', 800, -14, 5, 100],
    ['up', 800, 914, 5, -100],
    ['right', -14, 450, 105, 0],
    ['left', 1614, 450, -95, 0],
  ] as const)('a new %s particle enters at its edge', (dir, x, y, vx, vy) => {
    const spec: ParticleSpec = { ...WEATHER_PRESETS.snow, dir, speed: [100, 100], size: [4, 4], wind: 5 };
    const p = newParticle(spec, 1600, 900, false, half);
    expect({ x: p.x, y: p.y, vx: p.vx, vy: p.vy }).toEqual({ x, y, vx, vy });
    const scattered = newParticle(spec, 1600, 900, true, half);
    expect({ x: scattered.x, y: scattered.y }).toEqual({ x: 800, y: 450 });
  });

  it('caps hostile counts and blob fill, and keeps particleCount below the caps', () => {
    const hostile = normaliseSpec({ shape: 'blob', density: 600, size: [300, 300] });
    expect(cappedCount(hostile, 1600, 900, 1)).toBeLessThanOrEqual(20);
    expect(cappedCount(normaliseSpec({ density: 600 }), 3840, 2160, 1)).toBe(WEATHER_CAP);
    expect(cappedCount(WEATHER_PRESETS.mist, 1600, 900, 0.6)).toBe(particleCount(1600, 900, WEATHER_PRESETS.mist.density, 0.6));
    expect(cappedCount(storm, 1600, 900, 1)).toBe(547);
  });

  it.each([
    ['dot', ['arc', 'fill']],
    ['glow', ['arc', 'arc', 'fill', 'fill']],
    ['streak', ['moveTo', 'lineTo', 'stroke']],
    ['leaf', ['ellipse', 'fill']],
    ['ring', ['arc', 'stroke']],
    ['blob', ['drawImage']],
  ] as const)('a %s is drawn by its shape', (shape, calls) => {
    const ctx = recordingContext();
    drawParticle(ctx, newParticle({ ...WEATHER_PRESETS.snow, shape }, 100, 100, true), () => ({}) as CanvasImageSource);
    const expected = new Map<string, number>();
    for (const call of calls) expected.set(call, (expected.get(call) ?? 0) + 1);
    for (const [name, n] of expected) expect(ctx.recording.calls.get(name)).toBe(n);
  });
});

describe('the scene', () => {
  it('a storm at 0.5 keeps 274 streaks through recycling, tints at 0.11 and strikes every 10.8 to 27 s', () => {
    const strikes: number[] = [];
    let now = 0;
    const scene = new Scene(Math.random, () => strikes.push(now));
    scene.resize(1600, 900);
    scene.setWeather({ spec: storm, strength: 0.5 }, 0);
    expect(scene.particles).toHaveLength(274);
    expect(scene.tintOpacity()).toBeCloseTo(0.11);
    const first = scene.nextStrike!;
    expect(first).toBeGreaterThanOrEqual(0.4 * 9);
    expect(first).toBeLessThanOrEqual(9);
    for (; now < 400; now += 0.1) scene.step(0.1, now);
    expect(scene.particles).toHaveLength(274);
    expect(scene.particles.every((p) => p.y < 900 + p.r + 40 + 100)).toBe(true);
    expect(strikes.length).toBeGreaterThan(10);
    for (let i = 1; i < strikes.length; i++) {
      const gap = strikes[i] - strikes[i - 1];
      expect(gap).toBeGreaterThanOrEqual(10.8 - 0.11);
      expect(gap).toBeLessThanOrEqual(27 + 0.11);
    }
  });

  it('a resize tops up or cuts the weather to the new count', () => {
    const scene = new Scene(Math.random, () => {});
    scene.resize(1600, 900);
    scene.setWeather({ spec: WEATHER_PRESETS.snow, strength: 1 }, 0);
    scene.resize(800, 450);
    expect(scene.particles).toHaveLength(particleCount(800, 450, 80, 1));
    scene.resize(1920, 1080);
    expect(scene.particles).toHaveLength(particleCount(1920, 1080, 80, 1));
  });

  it('hostile descriptions never throw, never draw a non-finite value and stay under the caps', () => {
    const range = fc.tuple(fc.double(), fc.double());
    const arbitrarySpec = fc.record(
      {
        shape: fc.constantFrom('dot', 'glow', 'streak', 'leaf', 'ring', 'blob', 'x'),
        dir: fc.constantFrom('down', 'up', 'left', 'right', 'sideways'),
        speed: range,
        size: range,
        alpha: range,
        density: fc.double(),
        sway: fc.double(),
        wind: fc.double(),
        spin: fc.double(),
        twinkle: fc.boolean(),
        tint: fc.constantFrom('#fff', 'red', null),
        tintAlpha: fc.double(),
        lightning: fc.double(),
        colours: fc.array(fc.constantFrom('#abc', '#123456', 'nope', 7), { maxLength: 20 }),
      },
      { requiredKeys: [] },
    );
    fc.assert(
      fc.property(arbitrarySpec, arbitrarySpec, fc.double({ min: 0.1, max: 1, noNaN: true }), (weather, burst, strength) => {
        const scene = new Scene(Math.random, () => {});
        scene.resize(1600, 900);
        scene.setWeather({ spec: normaliseSpec(weather), strength }, 0);
        scene.addBurst(normaliseSpec(burst), 2);
        scene.addFireworks('');
        const ctx = recordingContext();
        for (let t = 0; t < 3; t += 0.1) {
          scene.step(0.1, t);
          scene.draw(ctx, () => ({}) as CanvasImageSource);
        }
        expect(scene.particles.length).toBeLessThanOrEqual(WEATHER_CAP);
        expect(scene.particles.length + scene.effects.length).toBeLessThanOrEqual(PARTICLE_CAP);
        expect(ctx.recording.calls.get('nonFinite') ?? 0).toBe(0);
      }),
      { numRuns: 60 },
    );
  });
});

describe('the effects layer', () => {
  let page: FakePage;
  let layer: EffectsLayer;
  let container: HTMLElement;
  let animations: { target: string; keyframes: Keyframe[] }[];
  let contexts: ReturnType<typeof recordingContext>[];

  beforeEach(() => {
    page = fakePage();
    animations = [];
    contexts = [];
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(() => {
      const ctx = recordingContext();
      contexts.push(ctx);
      return ctx as never;
    });
    Object.defineProperty(HTMLElement.prototype, 'animate', {
      configurable: true,
      value(this: HTMLElement, keyframes: Keyframe[]) {
        animations.push({ target: this.id || this.className, keyframes });
      },
    });
    document.body.innerHTML = '<div id="root"></div>';
    container = document.createElement('div');
    document.body.appendChild(container);
    layer = new EffectsLayer(container, page.env);
  });

  afterEach(() => {
    layer.destroy();
    vi.restoreAllMocks();
    delete (HTMLElement.prototype as { animate?: unknown }).animate;
  });

  const none = { name: 'none', strength: 0.6 };
  const inputs = (over: Partial<LayerInputs> = {}): LayerInputs => ({ weather: none, fx: null, weatherOn: true, flashesOn: true, ...over });
  const fx = (kind: FxRecord['kind'], over: Partial<FxRecord> = {}): FxRecord => ({
    kind,
    colour: kind === 'shake' || kind === 'burst' ? '' : '#ffeecc',
    amount: 1,
    spec: kind === 'burst' ? WEATHER_PRESETS.snow : null,
    at: page.env.wallNow(),
    ...over,
  });
  const send = (record: FxRecord, over: Partial<LayerInputs> = {}) => {
    layer.update(inputs({ ...over, fx: record }));
    page.frame();
  };
  const played = () => animations.map((a) => a.target);

  it('draws a storm each frame on the recording context: clear, tint, then every streak', () => {
    layer.update(inputs({ weather: { name: 'storm', strength: 0.5, spec: storm } }));
    page.run(0.5);
    const canvas = container.querySelector('canvas.fx-particles') as HTMLCanvasElement;
    expect(canvas).not.toBeNull();
    // The backing store stays within its pixel budget: 1,600 × 900 is drawn at half size.
    expect([canvas.width, canvas.height]).toEqual([800, 450]);
    const ctx = contexts[0];
    const frames = ctx.recording.calls.get('clearRect')!;
    expect(frames).toBeGreaterThan(20);
    expect(ctx.recording.calls.get('stroke')).toBe(frames * 274);
    expect(ctx.recording.fills[0]).toEqual({ style: '#0b1220', alpha: expect.closeTo(0.11) });
    // One colour of rain: set once a frame, not once a streak.
    expect(ctx.recording.calls.get('set strokeStyle')).toBe(frames);
    layer.update(inputs());
    page.run(0.1);
    expect(container.querySelector('canvas.fx-particles')).toBeNull();
  });

  it('flashes at most once per 2 s', () => {
    send(fx('flash'));
    page.advance(1500);
    send(fx('flash'));
    expect(played()).toEqual(['fx-flash']);
    page.advance(600);
    send(fx('flash'));
    expect(played()).toEqual(['fx-flash', 'fx-flash']);
  });

  it.each([
    ['everything on', { weatherOn: true, flashesOn: true }, false, ['fx-lightning', 'fx-flash', 'fx-flash', 'fx-flash', 'root'], true],
    ['flashes off', { weatherOn: true, flashesOn: false }, false, ['fx-flash', 'root'], true],
    ['weather off', { weatherOn: false, flashesOn: true }, false, [], false],
    ['reduced motion', { weatherOn: true, flashesOn: true }, true, [], false],
  ])('with %s the kinds that play', (_what, switches, reduced, targets, particles) => {
    page.reducedMotion = reduced;
    for (const kind of ['lightning', 'flash', 'tint', 'shake', 'fireworks', 'burst'] as const) {
      send(fx(kind), switches);
      page.advance(2100);
    }
    expect(played()).toEqual(targets);
    expect(layer.scene.effects.length > 0).toBe(particles);
  });

  it('reduced motion turned on while it plays stops the weather at the next redraw', () => {
    layer.update(inputs({ weather: { name: 'snow', strength: 1, spec: WEATHER_PRESETS.snow } }));
    page.run(0.2);
    expect(layer.scene.particles.length).toBeGreaterThan(0);
    page.reducedMotion = true;
    page.run(0.1);
    expect(layer.scene.particles).toHaveLength(0);
    expect(container.querySelector('canvas.fx-particles')).toBeNull();
  });

  it('a 5 s burst keeps its particles while it runs and lets them go after', () => {
    const fast = normaliseSpec({ density: 100, speed: [800, 900] });
    send(fx('burst', { amount: 5, spec: fast }));
    const count = layer.scene.effects.length;
    expect(count).toBe(particleCount(1600, 900, 100, 1));
    page.run(4.5);
    expect(layer.scene.effects).toHaveLength(count);
    page.run(2);
    expect(layer.scene.effects).toHaveLength(0);
    expect(container.querySelector('canvas.fx-particles')).toBeNull();
  });

  it('fireworks fade out, the last of the four bursts after 1.75 / 0.55 s', () => {
    send(fx('fireworks', { colour: '' }));
    expect(layer.scene.effects).toHaveLength(160);
    page.run(2.9);
    expect(layer.scene.effects).toHaveLength(40);
    page.run(0.4);
    expect(layer.scene.effects).toHaveLength(0);
  });

  describe('while the document is hidden', () => {
    it('asks for no frame and restarts the frame clock on return', () => {
      layer.update(inputs({ weather: { name: 'snow', strength: 1, spec: WEATHER_PRESETS.snow } }));
      page.run(0.2);
      page.setHidden(true);
      page.frame();
      const asked = page.framesAsked;
      page.advance(30_000);
      layer.update(inputs({ weather: { name: 'rain', strength: 1, spec: WEATHER_PRESETS.rain } }));
      expect(page.framesAsked).toBe(asked);
      page.setHidden(false);
      expect(page.framesAsked).toBe(asked + 1);
      page.frame();
      const before = layer.scene.particles.map((p) => p.y);
      page.advance(30_000);
      page.frame();
      // However long since the last frame, one step is at most 0.1 s.
      const moved = layer.scene.particles.map((p, i) => p.y - before[i]);
      expect(Math.max(...moved)).toBeLessThanOrEqual(760 * 0.1 + 1e-9);
    });

    it.each([
      ['a flash shown 0.5 s late plays', 'flash', 500, ['fx-flash'], 0],
      ['a flash shown 3 s late is dropped', 'flash', 3000, [], 0],
      ['fireworks shown 3 s late are dropped', 'fireworks', 3000, [], 0],
      ['a 5 s burst shown 3 s late plays its last 2 s', 'burst', 3000, [], 1],
      ['a 5 s burst shown 6 s late is dropped', 'burst', 6000, [], 0],
    ] as const)('%s', (_what, kind, lateMs, targets, bursts) => {
      page.setHidden(true);
      const fast = normaliseSpec({ density: 100, speed: [800, 900] });
      layer.update(inputs({ fx: fx(kind, kind === 'burst' ? { amount: 5, spec: fast } : {}) }));
      page.advance(lateMs);
      page.setHidden(false);
      page.frame();
      expect(played()).toEqual(targets);
      expect(layer.scene.effects.length > 0 ? 1 : 0).toBe(kind === 'burst' ? bursts : 0);
      if (bursts) {
        page.run(1.8);
        expect(layer.scene.effects.length).toBeGreaterThan(0);
        page.run(0.5);
        page.run(3);
        expect(layer.scene.effects).toHaveLength(0);
      }
    });
  });

  it.each([
    [1600, 900, 1, 0.5],
    [800, 450, 2, 1],
    [640, 360, 2, 1.25],
    [3840, 2160, 2, 0.20833],
  ])('a %i × %i window at ratio %s draws at scale %s', (w, h, dpr, scale) => {
    expect(backingScale(w, h, dpr)).toBeCloseTo(scale, 4);
  });
});
