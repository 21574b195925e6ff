// The frame every realm overlay shares: plain elements, so nothing of the component kit is
// needed to draw a scene. It carries role="dialog": the answer keys of the screen underneath
// stand aside while it is up.
import { useEffect, useRef, useState, type CSSProperties, type ReactNode } from 'react';
import { useSelector } from 'react-redux';
import type { ClientState } from '../state/index.ts';
import './realm.css';

export { usePrefersReducedMotion } from './cards/motion.ts';

export interface RealmModalProps {
  label: string;
  className: string;
  /** Escape's action; none means Escape does nothing here. */
  onEscape?: () => void;
  /** A click on the dimmed backdrop; none means it does nothing. */
  onBackdrop?: () => void;
  backdrop?: string;
  style?: CSSProperties;
  children: ReactNode;
}

export function RealmModal({ label, className, onEscape, onBackdrop, backdrop, style, children }: RealmModalProps) {
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    // The first field takes the focus when there is one; otherwise the box itself, so Escape
    // and Tab start here rather than on the screen underneath.
    const element = box.current;
    if (!element || element.contains(document.activeElement)) return;
    const field = element.querySelector<HTMLElement>('input, [data-autofocus]');
    (field ?? element).focus({ preventScroll: true });
  }, []);
  return (
    <div
      className="realm-backdrop"
      style={backdrop ? { background: backdrop } : undefined}
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onBackdrop?.();
      }}
    >
      <div
        ref={box}
        role="dialog"
        aria-modal="true"
        aria-label={label}
        tabIndex={-1}
        className={`realm-modal ${className}`}
        style={style}
        onKeyDown={(event) => {
          if (event.key === 'Escape' && onEscape) {
            event.preventDefault();
            event.stopPropagation();
            onEscape();
          }
        }}
      >
        {children}
      </div>
    </div>
  );
}

const CONNECTION_KINDS = new Set(['connectionFailed', 'connectionClosed', 'updateRequired', 'error']);

/**
 * Whether a dialog that ends or replaces the game is up: the realm's overlays never sit over
 * Farewell, Connection Failed, an update or an error, whatever is left in the store.
 */
export const selectGameOver = (state: ClientState) => CONNECTION_KINDS.has(state.dialog.type ?? '');

/** Whether the page is on screen; timers that only show something stop while it is not. */
export function useDocumentVisible(): boolean {
  const [visible, setVisible] = useState(() => typeof document === 'undefined' || document.visibilityState !== 'hidden');
  useEffect(() => {
    const changed = () => setVisible(document.visibilityState !== 'hidden');
    document.addEventListener('visibilitychange', changed);
    return () => document.removeEventListener('visibilitychange', changed);
  }, []);
  return visible;
}

/** Redraws every `ms` while the page is visible and `active` holds. */
export function useTicker(ms: number, active: boolean): void {
  const visible = useDocumentVisible();
  const [, tick] = useState(0);
  useEffect(() => {
    if (!visible || !active) return;
    const timer = setInterval(() => tick((n) => n + 1), ms);
    return () => clearInterval(timer);
  }, [visible, active, ms]);
}

/** Seconds left of `seconds` counted from `at`, never below 0. */
export function secondsLeft(seconds: number, at: number, now: number): number {
  return Math.max(0, seconds - (now - at) / 1000);
}

/** A whole number with commas between groups of three digits. */
export function grouped(value: number): string {
  if (!Number.isFinite(value)) return '0';
  const sign = value < 0 ? '-' : '';
  const digits = String(Math.trunc(Math.abs(value)));
  return sign + digits.replace(/\B(?=(\d{3})+(?!\d))/g, ',');
}

export interface TimerRingProps {
  seconds: number;
  at: number;
  size: number;
  radius: number;
  stroke: number;
  colour: string;
  numberColour?: string;
  className?: string;
}

/** A ring whose arc, from the top, is the share of time left; red at ten seconds or less. */
export function TimerRing({ seconds, at, size, radius, stroke, colour, numberColour, className }: TimerRingProps) {
  const left = secondsLeft(seconds, at, Date.now());
  useTicker(250, left > 0);
  const urgent = left <= 10;
  const arcColour = urgent ? '#e0604a' : colour;
  const circumference = 2 * Math.PI * radius;
  const share = seconds > 0 ? left / seconds : 0;
  const c = size / 2;
  return (
    <div className={`realm-timer ${className ?? ''}`} title="Time left" style={{ width: size, height: size }} data-urgent={urgent || undefined}>
      <svg width={size} height={size} viewBox={`0 0 ${size} ${size}`} aria-hidden="true">
        <circle cx={c} cy={c} r={radius} fill="none" stroke="rgba(255,255,255,0.12)" strokeWidth={stroke} />
        <circle
          cx={c}
          cy={c}
          r={radius}
          fill="none"
          stroke={arcColour}
          strokeWidth={stroke}
          strokeDasharray={`${circumference * share} ${circumference}`}
          transform={`rotate(-90 ${c} ${c})`}
        />
      </svg>
      <span className="realm-timer-number" style={{ color: urgent ? '#e0604a' : numberColour ?? colour }}>
        {Math.ceil(left)}
      </span>
    </div>
  );
}
