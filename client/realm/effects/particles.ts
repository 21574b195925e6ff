// Particles of the realm's weather and of its bursts: how many, how each is born, moves and is
// drawn. Pure apart from the drawing context handed in, so the frame step runs on a fake clock.
import type { ParticleSpec } from '../../state/lines/index.ts';

type Range = ParticleSpec['speed'];

export interface Particle {
  x: number;
  y: number;
  vx: number;
  vy: number;
  r: number;
  a: number;
  phase: number;
  spin: number;
  colour: string;
  life: number;
  spec: ParticleSpec;
  spark: boolean;
}

export type Random = () => number;

/**
 * No description, however hostile, makes more particles than this: 1,000 streaks stay well inside
 * a frame, and a window several times the usual size gets the cap instead of a stall.
 */
export const WEATHER_CAP = 1000;
/** Weather and effect particles together. */
export const PARTICLE_CAP = 1500;
/**
 * Blobs are big: their fill, not their number, costs the frame. They may cover the window this
 * many times over, whatever the density asks for.
 */
export const BLOB_COVER = 3;

export function particleCount(width: number, height: number, density: number, strength: number): number {
  return Math.round(((width * height) / 1_000_000) * density * strength);
}

/** `particleCount` within the caps: below them the count is kept exactly. */
export function cappedCount(spec: ParticleSpec, width: number, height: number, strength: number, cap = WEATHER_CAP): number {
  let count = Math.min(cap, particleCount(width, height, spec.density, strength));
  if (spec.shape === 'blob') {
    const mean = (spec.size[0] + spec.size[1]) / 2;
    const each = Math.PI * mean * mean;
    if (each > 0) count = Math.min(count, Math.max(1, Math.floor((BLOB_COVER * width * height) / each)));
  }
  return Math.max(0, count);
}

const between = (random: Random, [low, high]: Range) => low + (high - low) * random();

export function newParticle(spec: ParticleSpec, width: number, height: number, scatter: boolean, random: Random = Math.random): Particle {
  const speed = between(random, spec.speed);
  const r = between(random, spec.size);
  const p: Particle = {
    x: random() * width,
    y: random() * height,
    vx: spec.wind,
    vy: 0,
    r,
    a: between(random, spec.alpha),
    phase: random() * 6.3,
    spin: spec.spin === 0 ? 0 : (random() * 2 - 1) * spec.spin,
    colour: spec.colours[Math.floor(random() * spec.colours.length)] ?? spec.colours[0] ?? '#ffffff',
    life: 1,
    spec,
    spark: false,
  };
  switch (spec.dir) {
    case 'down':
      p.vy = speed;
      if (!scatter) p.y = -r - 10;
      break;
    case 'up':
      p.vy = -speed;
      if (!scatter) p.y = height + r + 10;
      break;
    case 'right':
      p.vx += speed;
      if (!scatter) p.x = -r - 10;
      break;
    case 'left':
      p.vx -= speed;
      if (!scatter) p.x = width + r + 10;
      break;
  }
  return p;
}

export function moveParticle(p: Particle, dt: number): void {
  p.phase += dt;
  p.x += (p.vx + Math.sin(1.3 * p.phase) * p.spec.sway) * dt;
  p.y += p.vy * dt;
}

export function moveSpark(p: Particle, dt: number): void {
  p.vy += 90 * dt;
  p.life -= 0.55 * dt;
  p.a = p.life;
  p.x += p.vx * dt;
  p.y += p.vy * dt;
}

export function hasLeft(p: Particle, width: number, height: number): boolean {
  const m = p.r + 40;
  return p.y > height + m || p.y < -m - 20 || p.x < -m - 300 || p.x > width + m + 300;
}

/** The drawing calls particles use; a recording fake stands in for it in tests. */
export interface Paint {
  globalAlpha: number;
  fillStyle: string | CanvasGradient | CanvasPattern;
  strokeStyle: string | CanvasGradient | CanvasPattern;
  lineWidth: number;
  shadowBlur: number;
  shadowColor: string;
  beginPath(): void;
  arc(x: number, y: number, r: number, start: number, end: number): void;
  ellipse(x: number, y: number, rx: number, ry: number, rotation: number, start: number, end: number): void;
  moveTo(x: number, y: number): void;
  lineTo(x: number, y: number): void;
  fill(): void;
  stroke(): void;
  fillRect(x: number, y: number, w: number, h: number): void;
  clearRect(x: number, y: number, w: number, h: number): void;
  drawImage(image: CanvasImageSource, x: number, y: number, w: number, h: number): void;
  setTransform(a: number, b: number, c: number, d: number, e: number, f: number): void;
}

/** A soft disc of the colour, drawn once and then only scaled: a gradient per blob per frame stalls. */
export type SpriteMaker = (colour: string) => CanvasImageSource | null;

const TAU = Math.PI * 2;

export function opacityOf(p: Particle): number {
  return p.spec.twinkle ? p.a * (0.45 + 0.55 * Math.abs(Math.sin(1.7 * p.phase))) : p.a;
}

/**
 * The colours last given to the context in this drawing pass. Setting a colour makes the context
 * parse it again, even when it is the one already set; most particles share a colour.
 */
export interface Pen {
  fill: string;
  stroke: string;
}

export const freshPen = (): Pen => ({ fill: '', stroke: '' });

function fillWith(ctx: Paint, pen: Pen, colour: string) {
  if (pen.fill !== colour) ctx.fillStyle = pen.fill = colour;
}

function strokeWith(ctx: Paint, pen: Pen, colour: string) {
  if (pen.stroke !== colour) {
    ctx.strokeStyle = pen.stroke = colour;
    ctx.lineWidth = 1;
  }
}

export function drawParticle(ctx: Paint, p: Particle, sprite: SpriteMaker, pen: Pen = freshPen()): void {
  const alpha = opacityOf(p);
  const shape = p.spark ? 'glow' : p.spec.shape;
  ctx.globalAlpha = alpha;
  switch (shape) {
    case 'dot':
      fillWith(ctx, pen, p.colour);
      ctx.beginPath();
      ctx.arc(p.x, p.y, p.r, 0, TAU);
      ctx.fill();
      break;
    case 'glow':
      fillWith(ctx, pen, p.colour);
      ctx.globalAlpha = alpha / 4;
      ctx.beginPath();
      ctx.arc(p.x, p.y, 2.4 * p.r, 0, TAU);
      ctx.fill();
      ctx.globalAlpha = alpha;
      ctx.beginPath();
      ctx.arc(p.x, p.y, p.r, 0, TAU);
      ctx.fill();
      break;
    case 'streak': {
      const length = Math.hypot(p.vx, p.vy) || 1;
      strokeWith(ctx, pen, p.colour);
      ctx.beginPath();
      ctx.moveTo(p.x, p.y);
      ctx.lineTo(p.x + (p.vx / length) * p.r, p.y + (p.vy / length) * p.r);
      ctx.stroke();
      break;
    }
    case 'leaf':
      fillWith(ctx, pen, p.colour);
      ctx.beginPath();
      ctx.ellipse(p.x, p.y, p.r, 0.55 * p.r, p.phase * p.spin, 0, TAU);
      ctx.fill();
      break;
    case 'ring':
      strokeWith(ctx, pen, p.colour);
      ctx.beginPath();
      ctx.arc(p.x, p.y, p.r, 0, TAU);
      ctx.stroke();
      break;
    case 'blob': {
      const image = sprite(p.colour);
      if (image) ctx.drawImage(image, p.x - p.r, p.y - p.r, 2 * p.r, 2 * p.r);
      break;
    }
  }
}
