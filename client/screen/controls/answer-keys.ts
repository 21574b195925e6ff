import { useEffect, useRef } from 'react';
import { answerKey, type ActionPad } from '../kit/index.ts';

/**
 * The modern and java keyboard, listening while the button grid is on screen. The pad's latest
 * labels are read through a ref so the listener is added once, not on every new set of buttons.
 */
export function useAnswerKeys(pad: ActionPad, active = true, win: Window = window): void {
  const latest = useRef(pad);
  latest.current = pad;
  useEffect(() => {
    if (!active) return;
    const onKey = (event: KeyboardEvent) => {
      const { buttons, compass, answer } = latest.current;
      answerKey(event, buttons, compass, answer);
    };
    win.addEventListener('keydown', onKey);
    return () => win.removeEventListener('keydown', onKey);
  }, [active, win]);
}

/**
 * Leading and trailing throttle: the first call acts at once; of further calls within the
 * period, the last one acts when the period ends.
 */
export function throttle<A extends unknown[]>(fn: (...args: A) => void, ms: number) {
  let timer: ReturnType<typeof setTimeout> | null = null;
  let pending: A | null = null;
  const end = () => {
    if (pending) {
      const args = pending;
      pending = null;
      fn(...args);
      timer = setTimeout(end, ms);
    } else {
      timer = null;
    }
  };
  const call = (...args: A) => {
    if (timer === null) {
      fn(...args);
      timer = setTimeout(end, ms);
    } else {
      pending = args;
    }
  };
  call.cancel = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    pending = null;
  };
  return call;
}
