import { useEffect, useLayoutEffect, useRef, useState, type MouseEvent as ReactMouseEvent, type ReactNode } from 'react';

export interface WindowFrameProps {
  /** The window's name for screen readers where the title bar is blank: the question it asks. */
  label?: string;
  title: string;
  onClose: () => void;
  children: ReactNode;
  width?: number;
}

/** Where a window of this size first appears: centred across, a third of the way down. */
export function initialPlacement(viewW: number, viewH: number, w: number, h: number) {
  return { x: Math.max(8, (viewW - w) / 2), y: Math.max(8, (viewH - h) / 3) };
}

// The open windows, newest last: Escape belongs to the one on top.
const openWindows: object[] = [];

/** Escape runs the top window's close action, as its "×" does. */
function useEscapeCloses(onClose: () => void) {
  const latest = useRef(onClose);
  latest.current = onClose;
  useEffect(() => {
    const self = {};
    openWindows.push(self);
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.defaultPrevented || openWindows[openWindows.length - 1] !== self) return;
      event.preventDefault();
      latest.current();
    };
    window.addEventListener('keydown', onKey);
    return () => {
      window.removeEventListener('keydown', onKey);
      openWindows.splice(openWindows.indexOf(self), 1);
    };
  }, []);
}

/** An applet-style window: grey, raised, with a blue title bar that drags it. */
export function WindowFrame({ title, label, onClose, children, width }: WindowFrameProps) {
  const box = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState<{ x: number; y: number } | null>(null);
  useEscapeCloses(onClose);

  // Measured off screen first, then placed before the first visible paint.
  useLayoutEffect(() => {
    const el = box.current;
    if (!el || place) return;
    const rect = el.getBoundingClientRect();
    setPlace(initialPlacement(window.innerWidth, window.innerHeight, rect.width, rect.height));
  }, [place]);

  const startDrag = (event: ReactMouseEvent) => {
    if (event.button !== 0 || !place) return;
    if ((event.target as Element).closest('button')) return;
    event.preventDefault();
    const from = { x: event.clientX - place.x, y: event.clientY - place.y };
    const move = (e: MouseEvent) => setPlace({ x: Math.max(0, e.clientX - from.x), y: Math.max(0, e.clientY - from.y) });
    const stop = () => {
      window.removeEventListener('mousemove', move);
      window.removeEventListener('mouseup', stop);
    };
    window.addEventListener('mousemove', move);
    window.addEventListener('mouseup', stop);
  };

  return (
    <div className="tj-window-layer">
      <div
        ref={box}
        className="tj-window"
        role="dialog"
        aria-label={label || title || 'Dialog'}
        style={{
          width: width ? `${width}px` : undefined,
          left: place ? `${place.x}px` : '-10000px',
          top: place ? `${place.y}px` : '-10000px',
        }}
      >
        <div className="tj-titlebar" onMouseDown={startDrag}>
          <span className="tj-title">{title}</span>
          <button type="button" className="tj-close" aria-label="Close" onClick={onClose}>
            ×
          </button>
        </div>
        <div className="tj-window-body">{children}</div>
      </div>
    </div>
  );
}
