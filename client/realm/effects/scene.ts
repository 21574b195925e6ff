// What the particle canvas holds from frame to frame: the weather's particles, the effects'
// particles (fireworks, bursts) and the lightning schedule. Times are in seconds on the frame
// clock; the caller drives it, so tests run it on a fake clock.
import type { ParticleSpec } from '../../state/lines/index.ts';
import {
  PARTICLE_CAP,
  cappedCount,
  drawParticle,
  freshPen,
  hasLeft,
  moveParticle,
  moveSpark,
  newParticle,
  type Paint,
  type Particle,
  type Random,
  type SpriteMaker,
} from './particles.ts';

/** The longest step a frame may take, so a slow frame does not throw particles far. */
export const MAX_STEP = 0.1;

export const FIREWORK_COLOURS = ['#ffd36e', '#ff7a7a', '#8fd3ff', '#b6ff8f', '#e3a6ff'] as const;

export interface WeatherInPlay {
  spec: ParticleSpec;
  strength: number;
}

interface Burst {
  spec: ParticleSpec;
  /** The frame-clock time the burst stops replacing its particles. */
  until: number;
}

export class Scene {
  width = 0;
  height = 0;
  weather: WeatherInPlay | null = null;
  readonly particles: Particle[] = [];
  readonly effects: Particle[] = [];
  private burst: Burst | null = null;
  /** The next lightning strike on the frame clock, or null for none. */
  nextStrike: number | null = null;

  constructor(
    private readonly random: Random,
    private readonly strike: () => void,
  ) {}

  /** New weather (or none) from `now`; the same weather keeps its particles. */
  setWeather(weather: WeatherInPlay | null, now: number): void {
    if (weather && this.weather && weather.spec === this.weather.spec && weather.strength === this.weather.strength) return;
    this.weather = weather;
    this.particles.length = 0;
    this.nextStrike = weather && weather.spec.lightning > 0 ? now + (0.4 + 0.6 * this.random()) * weather.spec.lightning : null;
    this.fill();
  }

  resize(width: number, height: number): void {
    this.width = width;
    this.height = height;
    this.fill();
  }

  /** Tops the weather up with scattered particles to its count, or cuts it. */
  private fill(): void {
    const weather = this.weather;
    if (!weather) {
      this.particles.length = 0;
      return;
    }
    const count = cappedCount(weather.spec, this.width, this.height, weather.strength);
    while (this.particles.length < count) this.particles.push(newParticle(weather.spec, this.width, this.height, true, this.random));
    this.particles.length = count;
  }

  private room(): number {
    return Math.max(0, PARTICLE_CAP - this.particles.length - this.effects.length);
  }

  addFireworks(colour: string): void {
    for (let i = 0; i < 4; i++) {
      const x = this.width * (0.15 + 0.7 * this.random());
      const y = this.height * (0.12 + 0.33 * this.random());
      const chosen = colour !== '' ? colour : FIREWORK_COLOURS[Math.floor(this.random() * FIREWORK_COLOURS.length)];
      const speed = 60 + 100 * this.random();
      const sparks = Math.min(40, this.room());
      for (let k = 0; k < sparks; k++) {
        const angle = (k / 40) * Math.PI * 2;
        this.effects.push({
          x,
          y,
          vx: Math.cos(angle) * speed,
          vy: Math.sin(angle) * speed,
          r: 1.6,
          a: 1,
          phase: 0,
          spin: 0,
          colour: chosen,
          life: 1 + 0.25 * i,
          spec: SPARK_SPEC,
          spark: true,
        });
      }
    }
  }

  addBurst(spec: ParticleSpec, until: number): void {
    this.burst = { spec, until };
    const count = Math.min(cappedCount(spec, this.width, this.height, 1), this.room());
    for (let i = 0; i < count; i++) this.effects.push(newParticle(spec, this.width, this.height, true, this.random));
  }

  /** Whether the canvas has anything to draw. */
  get active(): boolean {
    return this.weather !== null || this.effects.length > 0;
  }

  /** One frame: move, recycle, strike; `now` on the frame clock, `dt` already capped. */
  step(dt: number, now: number): void {
    const weather = this.weather;
    if (weather && this.nextStrike !== null && now >= this.nextStrike) {
      this.strike();
      this.nextStrike = now + ((0.6 + 0.9 * this.random()) * weather.spec.lightning) / weather.strength;
    }
    for (let i = 0; i < this.particles.length; i++) {
      const p = this.particles[i];
      moveParticle(p, dt);
      if (weather && hasLeft(p, this.width, this.height)) this.particles[i] = newParticle(weather.spec, this.width, this.height, false, this.random);
    }
    const burst = this.burst && now < this.burst.until ? this.burst : null;
    if (!burst) this.burst = null;
    let kept = 0;
    for (let i = 0; i < this.effects.length; i++) {
      let p = this.effects[i];
      if (p.spark) moveSpark(p, dt);
      else {
        moveParticle(p, dt);
        if (hasLeft(p, this.width, this.height)) {
          if (!burst) continue;
          p = newParticle(burst.spec, this.width, this.height, false, this.random);
        }
      }
      if (p.a > 0.01 && p.life > 0) this.effects[kept++] = p;
    }
    this.effects.length = kept;
  }

  draw(ctx: Paint, sprite: SpriteMaker): void {
    const weather = this.weather;
    if (weather?.spec.tint && weather.spec.tintAlpha > 0) {
      ctx.globalAlpha = weather.spec.tintAlpha * weather.strength;
      ctx.fillStyle = weather.spec.tint;
      ctx.fillRect(0, 0, this.width, this.height);
    }
    const pen = freshPen();
    for (const p of this.particles) drawParticle(ctx, p, sprite, pen);
    for (const p of this.effects) drawParticle(ctx, p, sprite, pen);
    ctx.globalAlpha = 1;
  }

  /** The tint the weather lays over the screen, as an opacity. */
  tintOpacity(): number {
    const weather = this.weather;
    return weather?.spec.tint ? weather.spec.tintAlpha * weather.strength : 0;
  }
}

const SPARK_SPEC: ParticleSpec = Object.freeze({
  shape: 'glow',
  colours: Object.freeze(['#ffffff']),
  dir: 'down',
  speed: Object.freeze([0, 0] as const),
  size: Object.freeze([1.6, 1.6] as const),
  density: 0,
  sway: 0,
  wind: 0,
  spin: 0,
  alpha: Object.freeze([1, 1] as const),
  twinkle: false,
  tint: null,
  tintAlpha: 0,
  lightning: 0,
}) as ParticleSpec;
