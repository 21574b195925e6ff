import { useCallback, useEffect, useRef, useState, type PointerEvent } from 'react';
import { useSelector } from 'react-redux';
import type { ClientState } from '../../state/index.ts';

/** How long the pointer rests on a button before its hint shows, as the desktop's own tooltips. */
export const HINT_DELAY_MS = 600;

const selectDialogOpen = (s: ClientState) => s.dialog.type !== undefined;

export interface ButtonHint {
  /** The button whose hint shows, or null. */
  shown: number | null;
  /** Handlers for the button at `index`. */
  on(index: number): {
    onPointerEnter(event: PointerEvent): void;
    onPointerLeave(): void;
    onPointerDown(): void;
  };
}

/**
 * The answer buttons' "{label} (key {n})" hint, drawn by the page. A native title tooltip stays
 * on screen, in the web view, until the pointer moves: after the realm replaced the buttons under
 * it or a question opened over them, it went on naming an answer that was no longer there. This
 * one goes the moment the buttons change, a key is pressed or a dialog opens.
 */
export function useButtonHint(buttons: readonly string[]): ButtonHint {
  const [shown, setShown] = useState<number | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const dialogOpen = useSelector(selectDialogOpen);

  const hide = useCallback(() => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
    setShown(null);
  }, []);

  // A new set of buttons from the realm, or a question over them: whatever was named is gone.
  useEffect(hide, [buttons, dialogOpen, hide]);

  // A key may answer or open something: the hint goes first. Listened to in the capture phase,
  // before the answer keys act on the press.
  useEffect(() => {
    window.addEventListener('keydown', hide, true);
    return () => {
      window.removeEventListener('keydown', hide, true);
      if (timer.current !== null) clearTimeout(timer.current);
    };
  }, [hide]);

  const on = (index: number) => ({
    onPointerEnter(event: PointerEvent) {
      // Touch has no hover: a finger would leave the hint behind after every tap.
      if (event.pointerType !== 'mouse' || dialogOpen) return;
      if (timer.current !== null) clearTimeout(timer.current);
      timer.current = setTimeout(() => {
        timer.current = null;
        setShown(index);
      }, HINT_DELAY_MS);
    },
    onPointerLeave: hide,
    onPointerDown: hide,
  });

  return { shown: dialogOpen ? null : shown, on };
}

/** The text of a button's hint. */
export function hintText(label: string, index: number): string {
  return `${label} (key ${index + 1})`;
}

export function HintBubble({ text, id, className }: { text: string; id: string; className: string }) {
  return (
    <span role="tooltip" id={id} className={className}>
      {text}
    </span>
  );
}
