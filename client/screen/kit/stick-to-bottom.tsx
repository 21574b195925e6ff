import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';

export const STICK_DISTANCE = 48;
/** Rows a following list draws before it knows its height. */
export const FOLLOWING_ROWS = 40;
/** The shortest a story row can be, in pixels, unless a list says otherwise. */
export const SHORTEST_ROW = 12;

/** How many rows fill a list of this height while it follows its end, with a few to spare. */
export function followingRows(height: number, shortestRow = SHORTEST_ROW): number {
  return Math.max(8, Math.ceil(height / Math.max(1, shortestRow)) + 8);
}

/** The rows to draw: the newest ones while the reader follows the end, all of them otherwise. */
export function rowsToDraw<T>(rows: readonly T[], following: boolean, limit = FOLLOWING_ROWS): readonly T[] {
  return following && rows.length > limit ? rows.slice(rows.length - limit) : rows;
}

export interface StickToBottom {
  /** New content arrived while the reader was scrolled up. */
  away: boolean;
  /** Scrolls to the newest line and follows new content again. */
  goToEnd: () => void;
  /**
   * The reader is at the newest line. Lists draw only their newest rows then; the rest appear
   * as soon as the reader scrolls up, with what they were looking at kept in its place.
   */
  following: boolean;
  /** How many of the newest rows fill the list while it follows. */
  followRows: number;
}

function distanceFromEnd(list: HTMLElement): number {
  return list.scrollHeight - list.scrollTop - list.clientHeight;
}

/**
 * Keeps a scrolling list at its newest line while the reader is there, and notices when new lines
 * arrive while they read further up. Observers, not polling: a burst of story costs one scroll
 * per frame at most.
 */
export function useStickToBottom(
  listRef: RefObject<HTMLElement | null>,
  { distance = STICK_DISTANCE, shortestRow = SHORTEST_ROW }: { distance?: number; shortestRow?: number } = {},
): StickToBottom {
  const stuck = useRef(true);
  const [away, setAway] = useState(false);
  const awayRef = useRef(false);
  const [following, setFollowing] = useState(true);
  const [followRows, setFollowRows] = useState(FOLLOWING_ROWS);
  // Where the reader was when they left the end: rows drawn above them must not move them.
  const anchor = useRef<{ height: number; top: number } | null>(null);

  const setAwayOnce = useCallback((value: boolean) => {
    if (awayRef.current === value) return;
    awayRef.current = value;
    setAway(value);
  }, []);

  const scrollToEnd = useCallback(() => {
    const list = listRef.current;
    if (list) list.scrollTop = list.scrollHeight;
  }, [listRef]);

  useEffect(() => {
    const list = listRef.current;
    if (!list) return;
    const win = list.ownerDocument.defaultView;

    const contentChanged = () => {
      if (stuck.current) scrollToEnd();
      else setAwayOnce(true);
    };
    const sizeChanged = () => {
      if (stuck.current) scrollToEnd();
    };
    const onScroll = () => {
      const near = distanceFromEnd(list) < distance;
      if (stuck.current && !near) anchor.current = { height: list.scrollHeight, top: list.scrollTop };
      stuck.current = near;
      setFollowing(near);
      if (near) setAwayOnce(false);
    };
    const onVisible = () => {
      if (list.ownerDocument.visibilityState !== 'hidden') sizeChanged();
    };

    const sizes =
      typeof ResizeObserver === 'function'
        ? new ResizeObserver((entries) => {
            const height = entries[entries.length - 1]?.contentRect.height;
            if (height !== undefined) setFollowRows(followingRows(height, shortestRow));
            sizeChanged();
          })
        : null;
    // A resize observer reports the first size after the frame's layout, so the list starts at its
    // end without the forced layout an immediate scroll costs in the middle of the first render.
    if (!sizes) scrollToEnd();
    list.addEventListener('scroll', onScroll, { passive: true });
    // Pictures change the height after the line that holds them was added.
    list.addEventListener('load', sizeChanged, true);
    win?.addEventListener('resize', sizeChanged);
    list.ownerDocument.addEventListener('visibilitychange', onVisible);

    const mutations = typeof MutationObserver === 'function' ? new MutationObserver(contentChanged) : null;
    mutations?.observe(list, { childList: true, subtree: true, characterData: true });
    sizes?.observe(list);

    return () => {
      list.removeEventListener('scroll', onScroll);
      list.removeEventListener('load', sizeChanged, true);
      win?.removeEventListener('resize', sizeChanged);
      list.ownerDocument.removeEventListener('visibilitychange', onVisible);
      mutations?.disconnect();
      sizes?.disconnect();
    };
  }, [listRef, distance, shortestRow, scrollToEnd, setAwayOnce]);

  useLayoutEffect(() => {
    const list = listRef.current;
    const from = anchor.current;
    anchor.current = null;
    if (following || !list || !from) return;
    list.scrollTop = from.top + (list.scrollHeight - from.height);
  }, [following, listRef]);

  const goToEnd = useCallback(() => {
    stuck.current = true;
    setFollowing(true);
    setAwayOnce(false);
    scrollToEnd();
  }, [scrollToEnd, setAwayOnce]);

  return { away, goToEnd, following, followRows };
}

export interface NewMessagesButtonProps {
  visible: boolean;
  onClick: () => void;
  /** The light look of the legacy and java styles. */
  light?: boolean;
}

/** "↓ New messages", stuck to the bottom of its list while newer lines wait below. */
export function NewMessagesButton({ visible, onClick, light = false }: NewMessagesButtonProps) {
  if (!visible) return null;
  return (
    <button
      type="button"
      className={light ? 'new-messages new-messages-light' : 'new-messages'}
      aria-label="Go to the newest messages"
      onClick={onClick}
    >
      ↓ New messages
    </button>
  );
}
