// The mention's chime and title flash: the only line effects that touch audio and the document.
// Both are made once for the page by the composition module and handed to the router.
import type { MentionEffects } from './router.ts';

/** The slice of Web Audio the chime uses. */
export interface ChimeAudio {
  readonly currentTime: number;
  readonly destination: AudioNode;
  readonly state?: string;
  resume?(): Promise<void>;
  createOscillator(): OscillatorNode;
  createGain(): GainNode;
}

/**
 * One sine tone gliding from 880 Hz to 1320 Hz in 0.12 s, its volume rising to 0.08 in 0.02 s
 * and falling back by 0.35 s, stopped at 0.4 s. One audio context serves the page (browsers
 * limit how many may exist); it is made at the first chime. Any failure leaves the page silent.
 */
export function createChime(makeContext: () => ChimeAudio | null = defaultAudioContext): () => void {
  let context: ChimeAudio | null = null;
  return () => {
    try {
      context ??= makeContext();
      if (!context) return;
      if (context.state === 'suspended') context.resume?.().catch(() => {});
      const t = context.currentTime;
      const tone = context.createOscillator();
      const volume = context.createGain();
      tone.type = 'sine';
      tone.frequency.setValueAtTime(880, t);
      tone.frequency.exponentialRampToValueAtTime(1320, t + 0.12);
      volume.gain.setValueAtTime(0.0001, t);
      volume.gain.exponentialRampToValueAtTime(0.08, t + 0.02);
      volume.gain.exponentialRampToValueAtTime(0.0001, t + 0.35);
      tone.connect(volume);
      volume.connect(context.destination);
      tone.start(t);
      tone.stop(t + 0.4);
    } catch {
      // no sound is better than a broken page
    }
  };
}

function defaultAudioContext(): ChimeAudio | null {
  const Context = (globalThis as { AudioContext?: new () => AudioContext }).AudioContext;
  return Context ? new Context() : null;
}

export const TITLE_FLASH_MS = 1200;

/** The slice of the document and its timers the title flash uses. */
export interface FlashDocument {
  title: string;
  readonly hidden: boolean;
  addEventListener(type: 'visibilitychange', listener: () => void): void;
  removeEventListener(type: 'visibilitychange', listener: () => void): void;
}

export interface FlashTimers {
  setInterval(handler: () => void, ms: number): unknown;
  clearInterval(handle: unknown): void;
}

export interface TitleFlash {
  /** Starts (or restarts with the new name) the flash; nothing while the page is shown. */
  flash(from: string): void;
  /** Stops and restores the title. */
  stop(): void;
}

/**
 * Swaps the document title between "@ {from} mentioned you" and the title it had, every
 * 1200 ms, until the page is shown again. A new mention during a flash restarts it with the new
 * name but keeps the title remembered at the start, never the flashing text.
 */
export function createTitleFlash(
  doc: FlashDocument = document,
  timers: FlashTimers = {
    setInterval: (handler, ms) => globalThis.setInterval(handler, ms),
    clearInterval: (handle) => globalThis.clearInterval(handle as ReturnType<typeof setInterval>),
  },
): TitleFlash {
  let remembered: string | null = null;
  let timer: unknown = null;

  function stop(): void {
    if (remembered === null) return;
    timers.clearInterval(timer);
    timer = null;
    doc.removeEventListener('visibilitychange', onVisibility);
    doc.title = remembered;
    remembered = null;
  }

  function onVisibility(): void {
    if (!doc.hidden) stop();
  }

  function flash(from: string): void {
    if (!doc.hidden) return;
    if (remembered === null) {
      remembered = doc.title;
      doc.addEventListener('visibilitychange', onVisibility);
    } else {
      timers.clearInterval(timer);
    }
    const saved = remembered;
    const notice = `@ ${from} mentioned you`;
    doc.title = notice;
    timer = timers.setInterval(() => {
      doc.title = doc.title === notice ? saved : notice;
    }, TITLE_FLASH_MS);
  }

  return { flash, stop };
}

/** The chime and the title flash together, as the router takes them. */
export function createMentionEffects(chime = createChime(), titleFlash: TitleFlash = createTitleFlash()): MentionEffects {
  return { chime, flashTitle: (from) => titleFlash.flash(from) };
}
