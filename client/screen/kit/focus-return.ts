import { useEffect, useRef } from 'react';

/**
 * For a view that takes the focus while `open` (the text views of ravens and deeds): when it
 * closes, the focus goes back to what had it when the view opened, the command that opened it,
 * rather than to the top of the page. Only when the focus went away with the view: a player who
 * has since moved it elsewhere keeps it there. Call this before the view's own effect that
 * focuses its field, so that it sees the focus as it was before the view.
 */
export function useFocusReturn(open: boolean): void {
  const opener = useRef<HTMLElement | null>(null);
  useEffect(() => {
    if (!open) return;
    const before = document.activeElement;
    opener.current = before instanceof HTMLElement && before !== document.body ? before : null;
    return () => {
      const back = opener.current;
      opener.current = null;
      const now = document.activeElement;
      const lost = now === null || now === document.body || !now.isConnected;
      if (back && back.isConnected && lost) back.focus();
    };
  }, [open]);
}
