// The three layers over every style (particles, flash, lightning) and the frame loop that feeds
// them. Nothing runs while the document is hidden: no frame is asked for, no effect waits to
// replay, and the frame clock restarts when the window shows again.
import type { FxRecord, ParticleSpec } from '../../state/lines/index.ts';
import type { Weather } from '../../state/slices/realm.ts';
import type { Paint, Random, SpriteMaker } from './particles.ts';
import { MAX_STEP, Scene } from './scene.ts';

export const REDUCED_MOTION_QUERY = '(prefers-reduced-motion: reduce)';
export const FLASH_GAP_MS = 2000;
/** An effect that could not be drawn this soon after the realm sent it is dropped, not replayed. */
export const FX_LATE_MS = 1000;
/**
 * The canvases' backing store holds at most this many pixels, drawn scaled up. A window-sized
 * canvas at the device's pixel ratio costs WebKitGTK under X the whole frame budget just to be
 * cleared (and two of them at 4K about 260 MB); soft weather loses little at this size.
 */
export const MAX_BACKING_PIXELS = 800 * 450;

export interface LayerInputs {
  weather: Weather;
  fx: unknown;
  weatherOn: boolean;
  flashesOn: boolean;
}

export interface LayerEnv {
  win: Pick<Window, 'innerWidth' | 'innerHeight' | 'devicePixelRatio' | 'requestAnimationFrame' | 'cancelAnimationFrame' | 'addEventListener' | 'removeEventListener'> & {
    matchMedia?: (query: string) => { matches: boolean };
  };
  doc: Pick<Document, 'visibilityState' | 'addEventListener' | 'removeEventListener' | 'createElement' | 'getElementById'>;
  /** The clock the realm's effect times are on. */
  wallNow: () => number;
  random: Random;
  setTimeout: (fn: () => void, ms: number) => unknown;
  clearTimeout: (id: unknown) => void;
}

export function pageLayerEnv(): LayerEnv {
  return {
    win: window,
    doc: document,
    wallNow: () => Date.now(),
    random: Math.random,
    setTimeout: (fn, ms) => window.setTimeout(fn, ms),
    clearTimeout: (id) => window.clearTimeout(id as number),
  };
}

export function backingScale(width: number, height: number, dpr: number): number {
  const area = width * height;
  const ratio = Number.isFinite(dpr) && dpr > 0 ? dpr : 1;
  return area > 0 ? Math.min(ratio, Math.sqrt(MAX_BACKING_PIXELS / area)) : ratio;
}

const FX_KINDS = new Set(['lightning', 'flash', 'shake', 'fireworks', 'tint', 'burst']);

function isFx(value: unknown): value is FxRecord {
  return typeof value === 'object' && value !== null && FX_KINDS.has((value as FxRecord).kind) && typeof (value as FxRecord).at === 'number';
}

function animate(element: Element, keyframes: Keyframe[], options: KeyframeAnimationOptions): void {
  if (typeof (element as HTMLElement).animate === 'function') (element as HTMLElement).animate(keyframes, options);
}

export class EffectsLayer {
  readonly scene: Scene;
  private readonly flash: HTMLDivElement;
  private canvas: HTMLCanvasElement | null = null;
  private paint: (CanvasRenderingContext2D & Paint) | null = null;
  private lightning: HTMLCanvasElement | null = null;
  private lightningTimer: unknown = null;
  private inputs: LayerInputs | null = null;
  private lastFx: unknown = undefined;
  private pending: FxRecord[] = [];
  private frame: number | null = null;
  private lastFrame: number | null = null;
  /** Seconds of shown frames: hidden time does not pass on it. */
  private clock = 0;
  private lastFlash = Number.NEGATIVE_INFINITY;
  private scale = 1;
  private readonly sprites = new Map<string, CanvasImageSource | null>();
  private readonly onVisibility = () => {
    if (this.hidden()) return;
    this.lastFrame = null;
    this.schedule();
  };
  private readonly onResize = () => this.resize();

  constructor(
    private readonly container: HTMLElement,
    private readonly env: LayerEnv = pageLayerEnv(),
  ) {
    this.scene = new Scene(env.random, () => this.lightningStrike());
    this.flash = env.doc.createElement('div');
    this.flash.className = 'fx-flash';
    container.appendChild(this.flash);
    env.doc.addEventListener('visibilitychange', this.onVisibility);
    env.win.addEventListener('resize', this.onResize);
    this.resize();
  }

  destroy(): void {
    if (this.frame !== null) this.env.win.cancelAnimationFrame(this.frame);
    this.frame = null;
    if (this.lightningTimer !== null) this.env.clearTimeout(this.lightningTimer);
    this.env.doc.removeEventListener('visibilitychange', this.onVisibility);
    this.env.win.removeEventListener('resize', this.onResize);
    this.removeCanvas();
    this.removeLightning();
    this.flash.remove();
  }

  private hidden(): boolean {
    return this.env.doc.visibilityState === 'hidden';
  }

  private reducedMotion(): boolean {
    try {
      return this.env.win.matchMedia?.(REDUCED_MOTION_QUERY).matches === true;
    } catch {
      return false;
    }
  }

  /** Whether moving things may show at all: the weather switch on and no reduced motion. */
  private motion(): boolean {
    return this.inputs?.weatherOn === true && !this.reducedMotion();
  }

  update(inputs: LayerInputs): void {
    this.inputs = inputs;
    this.applyWeather();
    if (inputs.fx !== this.lastFx) {
      this.lastFx = inputs.fx;
      if (isFx(inputs.fx) && this.motion()) this.pending.push(inputs.fx);
    }
    this.schedule();
  }

  private applyWeather(): void {
    const weather = this.inputs?.weather;
    const spec = weather?.spec as ParticleSpec | undefined;
    this.scene.setWeather(this.motion() && weather && spec ? { spec, strength: weather.strength } : null, this.clock);
  }

  private resize(): void {
    const width = this.env.win.innerWidth;
    const height = this.env.win.innerHeight;
    this.scale = backingScale(width, height, this.env.win.devicePixelRatio);
    this.scene.resize(width, height);
    if (this.canvas) this.sizeCanvas(this.canvas);
  }

  private sizeCanvas(canvas: HTMLCanvasElement): void {
    canvas.width = Math.max(1, Math.round(this.scene.width * this.scale));
    canvas.height = Math.max(1, Math.round(this.scene.height * this.scale));
  }

  private schedule(): void {
    if (this.frame !== null || this.hidden()) return;
    if (!this.scene.active && this.pending.length === 0) {
      this.removeCanvas();
      return;
    }
    this.frame = this.env.win.requestAnimationFrame((time) => this.tick(time));
  }

  /** One animation frame; `time` in milliseconds as the frame callbacks give it. */
  tick(time: number): void {
    this.frame = null;
    if (this.hidden()) return;
    const dt = this.lastFrame === null ? 0 : Math.min(MAX_STEP, Math.max(0, (time - this.lastFrame) / 1000));
    this.lastFrame = time;
    this.clock += dt;
    // The device's motion setting is read at every redraw: it may change while the game runs.
    if (!this.motion()) {
      this.pending.length = 0;
      this.scene.effects.length = 0;
    }
    this.applyWeather();
    this.playPending();
    if (this.scene.active) {
      this.scene.step(dt, this.clock);
      this.draw();
    }
    this.schedule();
  }

  private draw(): void {
    if (!this.canvas) {
      const canvas = this.env.doc.createElement('canvas');
      canvas.className = 'fx-particles';
      this.sizeCanvas(canvas);
      this.container.insertBefore(canvas, this.container.firstChild);
      this.canvas = canvas;
      this.paint = canvas.getContext('2d') as (CanvasRenderingContext2D & Paint) | null;
    }
    const ctx = this.paint;
    if (!ctx) return;
    ctx.setTransform(this.scale, 0, 0, this.scale, 0, 0);
    ctx.clearRect(0, 0, this.scene.width, this.scene.height);
    this.scene.draw(ctx, this.sprite);
  }

  private removeCanvas(): void {
    this.canvas?.remove();
    if (this.canvas) this.canvas.width = this.canvas.height = 0;
    this.canvas = null;
    this.paint = null;
  }

  private readonly sprite: SpriteMaker = (colour) => {
    if (this.sprites.has(colour)) return this.sprites.get(colour) ?? null;
    if (this.sprites.size >= 32) this.sprites.clear();
    const canvas = this.env.doc.createElement('canvas');
    canvas.width = canvas.height = 64;
    const ctx = canvas.getContext('2d');
    let image: CanvasImageSource | null = null;
    if (ctx) {
      const gradient = ctx.createRadialGradient(32, 32, 0, 32, 32, 32);
      gradient.addColorStop(0, colour);
      gradient.addColorStop(1, 'rgba(0,0,0,0)');
      ctx.fillStyle = gradient;
      ctx.fillRect(0, 0, 64, 64);
      image = canvas;
    }
    this.sprites.set(colour, image);
    return image;
  };

  private playPending(): void {
    const now = this.env.wallNow();
    const waiting = this.pending;
    this.pending = [];
    for (const fx of waiting) {
      if (fx.kind === 'burst') {
        const left = fx.at + fx.amount * 1000 - now;
        if (left > 0 && fx.spec) this.scene.addBurst(fx.spec, this.clock + left / 1000);
        continue;
      }
      if (now - fx.at > FX_LATE_MS) continue;
      this.play(fx);
    }
  }

  private play(fx: FxRecord): void {
    switch (fx.kind) {
      case 'lightning':
        this.lightningStrike(fx.colour);
        break;
      case 'flash':
        this.screenFlash(fx.colour, 0.8);
        break;
      case 'tint':
        this.flash.style.backgroundColor = fx.colour;
        animate(this.flash, [{ opacity: 0 }, { opacity: 0.22, offset: 0.15 }, { opacity: 0 }], {
          duration: fx.amount * 1000,
          easing: 'ease-in-out',
        });
        break;
      case 'shake': {
        const root = this.env.doc.getElementById('root');
        const a = fx.amount;
        if (root)
          animate(
            root,
            [
              [0, 0],
              [-6 * a, 2 * a],
              [4.8 * a, -2 * a],
              [-3 * a, a],
              [0, 0],
            ].map(([x, y]) => ({ transform: `translate(${x}px, ${y}px)` })),
            { duration: 420 },
          );
        break;
      }
      case 'fireworks':
        this.scene.addFireworks(fx.colour);
        break;
      case 'burst':
        break;
    }
  }

  private mayFlash(): boolean {
    return this.inputs?.flashesOn === true && !this.reducedMotion() && this.env.wallNow() - this.lastFlash >= FLASH_GAP_MS;
  }

  screenFlash(colour: string, strength: number): boolean {
    if (!this.mayFlash()) return false;
    this.lastFlash = this.env.wallNow();
    this.flash.style.backgroundColor = colour;
    animate(this.flash, [{ opacity: 0 }, { opacity: 0.3 * strength, offset: 0.12 }, { opacity: 0 }], { duration: 650, easing: 'ease-out' });
    return true;
  }

  lightningStrike(colour = '#f2f6ff'): boolean {
    if (!this.mayFlash()) return false;
    const width = this.scene.width;
    const height = this.scene.height;
    if (!this.lightning) {
      this.lightning = this.env.doc.createElement('canvas');
      this.lightning.className = 'fx-lightning';
      this.container.appendChild(this.lightning);
    }
    const canvas = this.lightning;
    canvas.width = Math.max(1, Math.round(width * this.scale));
    canvas.height = Math.max(1, Math.round(height * this.scale));
    const ctx = canvas.getContext('2d');
    if (ctx) {
      const random = this.env.random;
      ctx.setTransform(this.scale, 0, 0, this.scale, 0, 0);
      ctx.strokeStyle = colour;
      ctx.lineWidth = 2.5;
      ctx.shadowColor = colour;
      ctx.shadowBlur = 18;
      ctx.beginPath();
      let x = width * (0.15 + 0.7 * random());
      let y = 0;
      ctx.moveTo(x, y);
      // Each step goes at least 25 px down, so the bolt ends within height / 25 steps.
      while (y < height * (0.55 + 0.3 * random())) {
        x += -45 + 90 * random();
        y += 25 + 35 * random();
        ctx.lineTo(x, y);
      }
      ctx.stroke();
    }
    animate(canvas, [{ opacity: 1 }, { opacity: 1, offset: 0.4 }, { opacity: 0 }], { duration: 420 });
    if (this.lightningTimer !== null) this.env.clearTimeout(this.lightningTimer);
    this.lightningTimer = this.env.setTimeout(() => {
      this.lightningTimer = null;
      this.removeLightning();
    }, 430);
    this.screenFlash(colour, 1);
    return true;
  }

  /** The lightning canvas is freed between strikes: it is window-sized and mostly idle. */
  private removeLightning(): void {
    if (!this.lightning) return;
    this.lightning.width = this.lightning.height = 0;
    this.lightning.remove();
    this.lightning = null;
  }
}
