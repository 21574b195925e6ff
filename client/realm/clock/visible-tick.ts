import { useEffect, useState } from 'react';

/**
 * The current time, read again every `ms` while the page is visible and at once when it shows
 * again. Screen-refresh timers stop while hidden: the values are computed from the time, so
 * nothing is lost by not redrawing a page nobody sees.
 */
export function useVisibleNow(ms: number): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    let timer: ReturnType<typeof setInterval> | undefined;
    const hidden = () => typeof document !== 'undefined' && document.visibilityState === 'hidden';
    const start = () => {
      if (timer === undefined && !hidden()) timer = setInterval(() => setNow(Date.now()), ms);
    };
    const stop = () => {
      if (timer !== undefined) clearInterval(timer);
      timer = undefined;
    };
    const onVisibility = () => {
      if (hidden()) stop();
      else {
        setNow(Date.now());
        start();
      }
    };
    start();
    document.addEventListener('visibilitychange', onVisibility);
    return () => {
      stop();
      document.removeEventListener('visibilitychange', onVisibility);
    };
  }, [ms]);
  return now;
}
