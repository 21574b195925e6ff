import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { HOST_COMMAND, HOST_MARK } from './host-channel.ts';
import { afterFirstPaint, reportFirstPaint } from './first-paint.ts';

describe('first paint', () => {
  let frames: FrameRequestCallback[];
  let log: string[];
  const onCommand = (e: Event) => log.push(JSON.parse(String((e as CustomEvent<string>).detail)).cmd);
  const frame = () => {
    for (const cb of frames.splice(0)) cb(performance.now());
    vi.advanceTimersByTime(0);
  };

  beforeEach(() => {
    vi.useFakeTimers();
    frames = [];
    log = [];
    vi.stubGlobal('requestAnimationFrame', (cb: FrameRequestCallback) => frames.push(cb));
    document.documentElement.setAttribute(HOST_MARK, '');
    document.addEventListener(HOST_COMMAND, onCommand);
  });
  afterEach(() => {
    document.removeEventListener(HOST_COMMAND, onCommand);
    document.documentElement.removeAttribute(HOST_MARK);
    vi.unstubAllGlobals();
    vi.useRealTimers();
  });

  it('reports the paint before any late work starts, and that work only after the painted frame', () => {
    reportFirstPaint(window);
    afterFirstPaint(() => log.push('late work'));
    frame();
    expect(log).toEqual([]);
    frame();
    expect(log).toEqual(['app:first_paint', 'late work']);
  });

  it('drops late work cancelled before its frame', () => {
    const cancel = afterFirstPaint(() => log.push('late work'));
    afterFirstPaint(() => log.push('kept work'));
    frame();
    cancel();
    frame();
    expect(log).toEqual(['kept work']);
  });

  it('runs late work asked for in a later frame after the report as well', () => {
    reportFirstPaint(window);
    frame();
    afterFirstPaint(() => log.push('late work'));
    frame();
    expect(log).toEqual(['app:first_paint']);
    frame();
    expect(log).toEqual(['app:first_paint', 'late work']);
  });
});
