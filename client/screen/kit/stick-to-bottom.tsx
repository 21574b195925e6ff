import { useCallback, useEffect, useRef, useState, type RefObject } from 'react';

export const STICK_DISTANCE = 48;

export interface StickToBottom {
  /** New content arrived while the reader was scrolled up. */
  away: boolean;
  /** Scrolls to the newest line and follows new content again. */
  goToEnd: () => void;
}

function distanceFromEnd(list: HTMLElement): number {
  return list.scrollHeight - list.scrollTop - list.clientHeight;
}

/**
 * Keeps a scrolling list at its newest line while the reader is there, and notices when new lines
 * arrive while they read further up. Observers, not polling: a burst of story costs one scroll
 * per frame at most.
 */
export function useStickToBottom(listRef: RefObject<HTMLElement | null>, distance = STICK_DISTANCE): StickToBottom {
  const stuck = useRef(true);
  const [away, setAway] = useState(false);
  const awayRef = useRef(false);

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
      stuck.current = near;
      if (near) setAwayOnce(false);
    };
    const onVisible = () => {
      if (list.ownerDocument.visibilityState !== 'hidden') sizeChanged();
    };

    const sizes = typeof ResizeObserver === 'function' ? new ResizeObserver(sizeChanged) : null;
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
  }, [listRef, distance, scrollToEnd, setAwayOnce]);

  const goToEnd = useCallback(() => {
    stuck.current = true;
    setAwayOnce(false);
    scrollToEnd();
  }, [scrollToEnd, setAwayOnce]);

  return { away, goToEnd };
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
