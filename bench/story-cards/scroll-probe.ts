// Runs in the page once the burst has drained: scrolls the story from its end to its start at a
// reader's brisk pace (one step a frame, for at most so many frames or milliseconds) and records
// the time of every frame meanwhile, and how many cards were drawn.

export interface ScrollResult {
  frames: number[];
  cards: number;
  done: boolean;
}

export function scrollProbe(listSelector: string, cardSelector: string, stepPx: number, maxFrames: number, maxMs: number): void {
  const w = window as unknown as { __scroll: ScrollResult };
  const result: ScrollResult = { frames: [], cards: document.querySelectorAll(cardSelector).length, done: false };
  w.__scroll = result;
  let list = document.querySelector(listSelector) as HTMLElement | null;
  // The element that scrolls: the list itself or the nearest ancestor that does.
  while (list && !(list.scrollHeight > list.clientHeight && /auto|scroll/.test(getComputedStyle(list).overflowY))) list = list.parentElement;
  if (!list) {
    result.done = true;
    return;
  }
  const scroller = list;
  scroller.scrollTop = scroller.scrollHeight;
  let last = 0;
  const start = performance.now();
  const tick = (now: number) => {
    if (last) result.frames.push(now - last);
    last = now;
    if (scroller.scrollTop <= 0 || result.frames.length >= maxFrames || now - start > maxMs) {
      result.done = true;
      return;
    }
    scroller.scrollTop = Math.max(0, scroller.scrollTop - stepPx);
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}
