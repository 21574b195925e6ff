// A recording 2D context and a page stand-in on a fake clock, for the effects' tests.
import type { LayerEnv } from './layer.ts';

export interface Recording {
  calls: Map<string, number>;
  fills: { style: unknown; alpha: number }[];
}

export function recordingContext(): CanvasRenderingContext2D & { recording: Recording } {
  const recording: Recording = { calls: new Map(), fills: [] };
  const count = (name: string) => recording.calls.set(name, (recording.calls.get(name) ?? 0) + 1);
  const ctx: Record<string, unknown> = {
    recording,
    globalAlpha: 1,
    lineWidth: 1,
    shadowBlur: 0,
    shadowColor: '',
    createRadialGradient: () => ({ addColorStop: () => {} }),
    fillRect(this: { fillStyle: unknown; globalAlpha: number }) {
      count('fillRect');
      recording.fills.push({ style: this.fillStyle, alpha: this.globalAlpha });
    },
  };
  for (const name of ['beginPath', 'arc', 'ellipse', 'moveTo', 'lineTo', 'fill', 'stroke', 'clearRect', 'drawImage', 'setTransform']) {
    ctx[name] = (...args: number[]) => {
      for (const value of args) if (typeof value === 'number' && !Number.isFinite(value)) count('nonFinite');
      count(name);
    };
  }
  // Colour sets are counted: each makes a real context parse the colour again.
  for (const name of ['fillStyle', 'strokeStyle']) {
    let value: unknown = '#000';
    Object.defineProperty(ctx, name, {
      get: () => value,
      set: (next) => {
        count(`set ${name}`);
        value = next;
      },
    });
  }
  return ctx as unknown as CanvasRenderingContext2D & { recording: Recording };
}

export interface FakePage {
  env: LayerEnv;
  /** Runs the waiting frame callback at the clock's time; false when none was asked for. */
  frame(): boolean;
  /** Moves both clocks on and runs a frame per 1/60 s while one is asked for. */
  run(seconds: number): void;
  advance(ms: number): void;
  setHidden(hidden: boolean): void;
  reducedMotion: boolean;
  readonly framesAsked: number;
}

export function fakePage(width = 1600, height = 900): FakePage {
  let clock = 0;
  let wall = 5_000_000;
  let waiting: FrameRequestCallback | null = null;
  let asked = 0;
  let visibility: DocumentVisibilityState = 'visible';
  const docListeners = new Set<() => void>();
  const timers: { at: number; fn: () => void }[] = [];
  const page: FakePage = {
    reducedMotion: false,
    get framesAsked() {
      return asked;
    },
    env: {
      win: {
        innerWidth: width,
        innerHeight: height,
        devicePixelRatio: 1,
        requestAnimationFrame: (fn: FrameRequestCallback) => {
          asked++;
          waiting = fn;
          return asked;
        },
        cancelAnimationFrame: () => {
          waiting = null;
        },
        addEventListener: () => {},
        removeEventListener: () => {},
        matchMedia: (query: string) => ({ matches: query.includes('reduce') && page.reducedMotion }),
      } as unknown as LayerEnv['win'],
      doc: {
        get visibilityState() {
          return visibility;
        },
        addEventListener: (_type: string, fn: () => void) => docListeners.add(fn),
        removeEventListener: (_type: string, fn: () => void) => docListeners.delete(fn),
        createElement: (tag: string) => document.createElement(tag),
        getElementById: (id: string) => document.getElementById(id),
      } as unknown as LayerEnv['doc'],
      wallNow: () => wall,
      random: Math.random,
      setTimeout: (fn, ms) => timers.push({ at: wall + ms, fn }),
      clearTimeout: () => {},
    },
    frame() {
      const fn = waiting;
      waiting = null;
      if (!fn) return false;
      fn(clock);
      return true;
    },
    advance(ms) {
      clock += ms;
      wall += ms;
      const due = timers.filter((t) => t.at <= wall);
      timers.splice(0, timers.length, ...timers.filter((t) => t.at > wall));
      for (const timer of due) timer.fn();
    },
    run(seconds) {
      for (let t = 0; t < seconds * 60; t++) {
        page.advance(1000 / 60);
        page.frame();
      }
    },
    setHidden(hidden) {
      visibility = hidden ? 'hidden' : 'visible';
      for (const fn of [...docListeners]) fn();
    },
  };
  return page;
}
