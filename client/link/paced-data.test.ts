import { afterEach, describe, expect, it, vi } from 'vitest';
import { FRAME_WAIT_MS, PendingBytes, nextFrame, pacedData, sliceEnd } from './paced-data.ts';

// A clock that moves only when the handler works: each slice costs `cost` milliseconds.
function harness(options: { budgetMs?: number; sliceChars?: number; cost?: number; fail?: (text: string) => boolean } = {}) {
  let clock = 0;
  const handled: string[] = [];
  const tasks: (() => void)[] = [];
  const data = pacedData(
    (text) => {
      clock += options.cost ?? 1;
      handled.push(text);
      if (options.fail?.(text)) throw new Error('handler failed');
    },
    { budgetMs: options.budgetMs ?? 3, sliceChars: options.sliceChars ?? 10, now: () => clock, later: (cb) => tasks.push(cb), afterFrame: (cb) => tasks.push(cb) },
  );
  const runTasks = () => {
    while (tasks.length > 0) tasks.shift()!();
  };
  return { data, handled, tasks, runTasks };
}

const lines = (n: number, width = 4) => Array.from({ length: n }, (_, i) => `${String(i).padStart(width - 1, '0')}\n`).join('');

describe('slice ends', () => {
  it.each([
    ['within the text, after the last line end', 'ab\ncd\nef\n', 0, 7, 6],
    ['the rest of the text when it fits', 'ab\ncd\n', 3, 10, 6],
    ['a line longer than a slice is cut', 'abcdefghij\n', 0, 4, 4],
    ['a line end right at the limit belongs to the slice', 'abc\ndef\n', 0, 4, 4],
    ['counting from the start of the slice', 'ab\ncd\nef\ngh\n', 3, 4, 6],
  ])('%s', (_name, text, from, size, end) => {
    expect(sliceEnd(text, from, size)).toBe(end);
  });
});

describe('paced data', () => {
  it('handles a short piece at once, whole', () => {
    const h = harness();
    h.data.push('11\nhello\n');
    expect(h.handled).toEqual(['11\nhello\n']);
    expect(h.tasks).toHaveLength(0);
    expect(h.data.waiting).toBe(0);
  });

  it('handles a long piece in line-aligned slices, as much as the budget allows now and the rest later', () => {
    const h = harness({ budgetMs: 3, sliceChars: 10 });
    const text = lines(20); // 80 characters: 8 slices of two and a half lines, cut at line ends
    h.data.push(text);
    expect(h.handled).toHaveLength(3);
    expect(h.data.waiting).toBe(text.length - h.handled.join('').length);
    expect(h.tasks).toHaveLength(1);
    h.runTasks();
    expect(h.handled.join('')).toBe(text);
    expect(h.handled.every((s) => s.endsWith('\n') && s.length <= 10)).toBe(true);
    expect(h.data.waiting).toBe(0);
  });

  it('keeps later pieces behind the waiting one, including those a handler pushes', () => {
    const h = harness({ budgetMs: 1, sliceChars: 8 });
    h.data.push(lines(6));
    h.data.push('late\n');
    expect(h.handled.join('')).not.toContain('late');
    h.runTasks();
    expect(h.handled.join('')).toBe(lines(6) + 'late\n');

    // A piece pushed from inside the handler waits for the loop already running.
    const order: string[] = [];
    const data = pacedData((text) => {
      order.push(text);
      if (text === 'a\n') data.push('c\n');
    }, { later: () => undefined });
    data.push('a\n');
    expect(order).toEqual(['a\n', 'c\n']);
  });

  it('flush hands over everything that waits, at once', () => {
    const h = harness({ budgetMs: 1, sliceChars: 4 });
    const text = lines(10);
    h.data.push(text);
    expect(h.data.waiting).toBeGreaterThan(0);
    h.data.flush();
    expect(h.handled.join('')).toBe(text);
    expect(h.data.waiting).toBe(0);
    h.runTasks(); // the task already planned finds nothing to do
    expect(h.handled.join('')).toBe(text);
  });

  it('a slice whose handler throws does not stop the rest', () => {
    const h = harness({ budgetMs: 100, sliceChars: 4, fail: (t) => t === '001\n' });
    expect(() => h.data.push(lines(3))).toThrow('handler failed');
    h.runTasks();
    expect(h.handled.join('')).toBe(lines(3));
  });
});

describe('waiting for the next frame', () => {
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
    Reflect.deleteProperty(document, 'visibilityState');
  });

  const setUp = (visibility: DocumentVisibilityState) => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => visibility });
    const frames: (() => void)[] = [];
    vi.stubGlobal('requestAnimationFrame', (cb: () => void) => frames.push(cb));
    const ran: string[] = [];
    const wait = nextFrame((cb) => {
      ran.push('task');
      cb();
    });
    return { frames, ran, wait };
  };

  it('continues in a task after the frame, once', () => {
    const { frames, ran, wait } = setUp('visible');
    const done = vi.fn();
    wait(done);
    expect(done).not.toHaveBeenCalled();
    frames.shift()!();
    vi.advanceTimersByTime(FRAME_WAIT_MS * 2);
    expect(ran).toEqual(['task']);
    expect(done).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['a hidden page goes on at once', 'hidden', 0],
    ['a page whose frames stop goes on after the frame wait', 'visible', FRAME_WAIT_MS],
  ] as const)('%s', (_name, visibility, after) => {
    const { ran, wait } = setUp(visibility);
    const done = vi.fn();
    wait(done);
    if (after > 0) {
      vi.advanceTimersByTime(after - 1);
      expect(done).not.toHaveBeenCalled();
      vi.advanceTimersByTime(1);
    }
    expect(ran).toEqual(['task']);
    expect(done).toHaveBeenCalledTimes(1);
  });
});

describe('binary messages decoded in turn', () => {
  const text = '11\nA café for 5 €, said the 🐉\n11\nline two\n';
  const bytes = new TextEncoder().encode(text);

  it.each([1, 2, 3, 5, 7, 64])('slices of %i bytes make the same text as decoding at once', (size) => {
    const h = harness({ budgetMs: 1000, sliceChars: size });
    const decoder = new TextDecoder('utf-8');
    // Two messages cut inside a character, as a relay may send them.
    h.data.push(new PendingBytes(bytes.subarray(0, 14), decoder));
    h.data.push(new PendingBytes(bytes.subarray(14), decoder));
    h.runTasks();
    expect(h.handled.join('')).toBe(text);
    expect(h.handled.every((piece) => piece !== '')).toBe(true);
    expect(h.data.waiting).toBe(0);
  });

  it('keeps text and bytes in the order they came, and flush decodes what waits', () => {
    const h = harness({ budgetMs: 1, sliceChars: 4 });
    const decoder = new TextDecoder('utf-8');
    h.data.push(new PendingBytes(new TextEncoder().encode('first line\n'), decoder));
    h.data.push('then text\n');
    h.data.push(new PendingBytes(new TextEncoder().encode('last €\n'), decoder));
    expect(h.data.waiting).toBeGreaterThan(0);
    h.data.flush();
    expect(h.handled.join('')).toBe('first line\nthen text\nlast €\n');
  });
});
