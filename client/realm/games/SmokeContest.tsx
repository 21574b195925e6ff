import { useCallback, useEffect, useRef, useState } from 'react';
import { RealmModal, useDocumentVisible } from '../overlay.tsx';
import { GOOD_BAND, hasBurst, isNearTarget, noPuffDeadline, puffAnswer, smokeQuestionText, smokeSize } from './smoke.ts';

export interface SmokeRecord {
  mode: string;
  round: number;
  rounds: number;
  target: number;
  millis: number;
  at: number;
}

export interface SmokeContestProps {
  question: string;
  smoke: SmokeRecord;
  /** Sends the one answer of the contest and closes the question. */
  onAnswer(answer: string): void;
}

const finiteOr = (value: unknown, fallback: number) => (typeof value === 'number' && Number.isFinite(value) ? value : fallback);

/** Redraws on every animation frame while `active` holds (the browser pauses them while hidden). */
function useEveryFrame(active: boolean): void {
  const [, tick] = useState(0);
  useEffect(() => {
    if (!active) return;
    let handle = 0;
    const frame = () => {
      tick((n) => n + 1);
      handle = requestAnimationFrame(frame);
    };
    handle = requestAnimationFrame(frame);
    return () => cancelAnimationFrame(handle);
  }, [active]);
}

/** A puff timed against a target: rings, or a ship loosed through one. */
export function SmokeContest({ question, smoke, onAnswer }: SmokeContestProps) {
  const ship = smoke.mode === 'ship';
  const at = finiteOr(smoke.at, Date.now());
  const millis = finiteOr(smoke.millis, 1);
  const target = Math.min(100, Math.max(0, finiteOr(smoke.target, 50)));
  const visible = useDocumentVisible();
  const now = Date.now();
  const burst = hasBurst(at, millis, now);
  const size = smokeSize(at, millis, now);
  useEveryFrame(visible && !burst);

  // Whatever comes first, puff, the burst's own "0" or closing, is the only answer sent.
  const answered = useRef(false);
  const answerOnce = useCallback(
    (answer: string) => {
      if (answered.current) return;
      answered.current = true;
      onAnswer(answer);
    },
    [onAnswer],
  );
  const puff = useCallback(() => {
    const moment = Date.now();
    if (hasBurst(at, millis, moment)) return;
    answerOnce(puffAnswer(smokeSize(at, millis, moment)));
  }, [at, millis, answerOnce]);

  // The "0" of a contest whose puff never came waits until the player has seen the burst.
  const [shownAt, setShownAt] = useState(() => (visible ? Date.now() : Infinity));
  useEffect(() => {
    if (visible) setShownAt((was) => (was === Infinity ? Date.now() : was));
    else setShownAt(Infinity);
  }, [visible]);
  useEffect(() => {
    if (!visible || shownAt === Infinity) return;
    const timer = setTimeout(() => answerOnce('0'), Math.max(0, noPuffDeadline(at, millis, shownAt) - Date.now()));
    return () => clearTimeout(timer);
  }, [visible, shownAt, at, millis, answerOnce]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== ' ' && event.key !== 'Enter') return;
      event.preventDefault();
      if (!event.repeat) puff();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [puff]);

  const close = () => answerOnce('0');
  const title = ship ? "A Wizard's Smoke-Ship" : 'The Smoke-Ring Contest';
  const near = isNearTarget(size, target);
  return (
    <RealmModal label={title} className="smoke" onEscape={close}>
      <div className="realm-title smoke-title">{title}</div>
      <button type="button" className="realm-close" aria-label="Close" onClick={close}>
        ×
      </button>
      <div className="smoke-round">
        Round {finiteOr(smoke.round, 1)} of {finiteOr(smoke.rounds, 1)}
      </div>
      <SmokePicture ship={ship} size={size} target={target} burst={burst} />
      <p className="smoke-text">{burst ? (ship ? 'The ship drifts past the ring...' : 'Pop! The ring bursts.') : smokeQuestionText(question)}</p>
      <button
        type="button"
        className="realm-button smoke-puff"
        data-near={near || undefined}
        style={{ background: near ? '#f0c878' : '#c8a060' }}
        disabled={burst}
        onClick={puff}
      >
        {ship ? 'Loose it!' : 'Puff!'}
      </button>
      <div className="smoke-hint">Space or Enter works too</div>
    </RealmModal>
  );
}

const UNIT = (90 - 8) / 100;
const shipX = (v: number) => 20 + (280 * v) / 100;

function SmokePicture({ ship, size, target, burst }: { ship: boolean; size: number; target: number; burst: boolean }) {
  return (
    <svg className="smoke-picture" width="320" height="180" viewBox="0 0 320 180" role="img" aria-label="smoke ring">
      <defs>
        <filter id="smoke-blur">
          <feGaussianBlur stdDeviation="1.2" />
        </filter>
      </defs>
      {ship ? (
        <g>
          <ellipse cx={shipX(target)} cy="80" rx="8" ry="22" fill="none" stroke="rgba(230,230,230,0.8)" strokeWidth="3" filter="url(#smoke-blur)" />
          <line x1={shipX(target - GOOD_BAND)} x2={shipX(target + GOOD_BAND)} y1="110" y2="110" stroke="#e0b878" strokeWidth="3" />
          {!burst && (
            <g transform={`translate(${shipX(size) - 40} 60) scale(1.8)`} fill="rgba(230,230,230,0.75)" filter="url(#smoke-blur)">
              <path d="M2 22 L40 22 L34 30 L8 30 Z" />
              <line x1="21" y1="22" x2="21" y2="2" stroke="rgba(230,230,230,0.75)" strokeWidth="1.5" />
              <path d="M22 4 L34 18 L22 18 Z" />
              <path d="M20 6 L10 18 L20 18 Z" />
            </g>
          )}
        </g>
      ) : (
        <g transform="translate(160 90)">
          <circle r={target * UNIT} fill="none" stroke="rgba(224,184,120,0.22)" strokeWidth={12 * UNIT} />
          <circle r={target * UNIT} fill="none" stroke="#e0b878" strokeWidth="1" strokeDasharray="4 4" />
          {burst ? (
            <g fill="rgba(220,220,220,0.35)" filter="url(#smoke-blur)">
              {Array.from({ length: 8 }, (_, i) => (
                <circle key={i} cx={40 * Math.cos((i * Math.PI) / 4)} cy={35 * Math.sin((i * Math.PI) / 4)} r="5" />
              ))}
            </g>
          ) : (
            <circle
              r={Math.max(2, size * UNIT)}
              fill="none"
              stroke="rgb(235,235,235)"
              strokeWidth={4 + size / 25}
              opacity={0.9 - size / 250}
              filter="url(#smoke-blur)"
            />
          )}
        </g>
      )}
    </svg>
  );
}
