// The chime and the title flash against small fakes of Web Audio and the document.
import { describe, expect, it, vi } from 'vitest';
import { createChime, createTitleFlash, TITLE_FLASH_MS, type ChimeAudio, type FlashDocument } from './mention.ts';

function fakeAudio() {
  const log: string[] = [];
  const param = (name: string) => ({
    setValueAtTime: (v: number, t: number) => log.push(`${name} set ${v} @${t}`),
    exponentialRampToValueAtTime: (v: number, t: number) => log.push(`${name} ramp ${v} @${+t.toFixed(2)}`),
  });
  const audio = {
    currentTime: 10,
    destination: {} as AudioNode,
    createOscillator: () =>
      ({
        type: '',
        frequency: param('pitch'),
        connect: () => log.push('tone→volume'),
        start: (t: number) => log.push(`start @${t}`),
        stop: (t: number) => log.push(`stop @${+t.toFixed(2)}`),
      }) as unknown as OscillatorNode,
    createGain: () => ({ gain: param('volume'), connect: () => log.push('volume→out') }) as unknown as GainNode,
  } satisfies ChimeAudio;
  return { audio, log };
}

describe('the chime', () => {
  it('glides one tone up and fades it as described, from one audio context', () => {
    const { audio, log } = fakeAudio();
    const make = vi.fn(() => audio);
    const chime = createChime(make);
    chime();
    expect(log).toEqual([
      'pitch set 880 @10',
      'pitch ramp 1320 @10.12',
      'volume set 0.0001 @10',
      'volume ramp 0.08 @10.02',
      'volume ramp 0.0001 @10.35',
      'tone→volume',
      'volume→out',
      'start @10',
      'stop @10.4',
    ]);
    chime();
    expect(make).toHaveBeenCalledOnce();
  });

  it('stays silent when audio fails', () => {
    expect(() => createChime(() => {
      throw new Error('no audio');
    })()).not.toThrow();
    expect(() => createChime(() => null)()).not.toThrow();
  });
});

describe('the title flash', () => {
  function fakeDocument(hidden: boolean) {
    const listeners = new Set<() => void>();
    const doc = {
      title: 'Talvane',
      hidden,
      addEventListener: (_: string, l: () => void) => void listeners.add(l),
      removeEventListener: (_: string, l: () => void) => void listeners.delete(l),
      show() {
        this.hidden = false;
        listeners.forEach((l) => l());
      },
    };
    return { doc: doc as FlashDocument & typeof doc, listeners };
  }

  it('swaps the title every 1200 ms while hidden and restores it when shown', () => {
    vi.useFakeTimers();
    try {
      const { doc, listeners } = fakeDocument(true);
      const flash = createTitleFlash(doc, globalThis);
      flash.flash('Gimrek');
      expect(doc.title).toBe('@ Gimrek mentioned you');
      vi.advanceTimersByTime(TITLE_FLASH_MS);
      expect(doc.title).toBe('Talvane');
      vi.advanceTimersByTime(TITLE_FLASH_MS);
      expect(doc.title).toBe('@ Gimrek mentioned you');
      flash.flash('Sam');
      expect(doc.title).toBe('@ Sam mentioned you');
      vi.advanceTimersByTime(TITLE_FLASH_MS);
      expect(doc.title).toBe('Talvane');
      doc.show();
      expect(doc.title).toBe('Talvane');
      expect(listeners.size).toBe(0);
      vi.advanceTimersByTime(5 * TITLE_FLASH_MS);
      expect(doc.title).toBe('Talvane');
    } finally {
      vi.useRealTimers();
    }
  });

  it('does nothing while the page is shown', () => {
    const { doc, listeners } = fakeDocument(false);
    createTitleFlash(doc, globalThis).flash('Gimrek');
    expect(doc.title).toBe('Talvane');
    expect(listeners.size).toBe(0);
  });
});
