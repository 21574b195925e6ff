import { memo, useCallback, useEffect, useRef, useState, type MouseEvent } from 'react';
import { useDispatch, useSelector } from 'react-redux';
import { Protocol } from '../../link/index.ts';
import { clearButtons, deactivateCompass, type ClientState } from '../../state/index.ts';
import { COMPASS_POINTS, compassName, firstButton, isRepeatClick, isShortcutBlocked, isSpaceBar, keypadDigitCompass, mainRowButton } from '../kit/index.ts';
import { useServices } from '../kit/services.tsx';
import { throttle } from './answer-keys.ts';

const ANIMATION_MS = 100;

/** Which index shows its pressed look, for 100 ms after a key answered it. */
function usePressedLook() {
  const [pressed, setPressed] = useState<number | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => {
    if (timer.current) clearTimeout(timer.current);
  }, []);
  const show = useCallback((index: number) => {
    if (timer.current) clearTimeout(timer.current);
    setPressed(index);
    timer.current = setTimeout(() => setPressed(null), ANIMATION_MS);
  }, []);
  return [pressed, show] as const;
}

/** Window key presses, throttled to the realm's button press delay. */
function useThrottledKeys(onKey: (event: KeyboardEvent) => void) {
  const latest = useRef(onKey);
  latest.current = onKey;
  useEffect(() => {
    const handle = throttle((event: KeyboardEvent) => latest.current(event), Protocol.buttonPressDelay);
    const listener = (event: KeyboardEvent) => {
      if (isShortcutBlocked(event)) return;
      if (isSpaceBar(event)) event.preventDefault();
      handle(event);
    };
    window.addEventListener('keydown', listener);
    return () => {
      window.removeEventListener('keydown', listener);
      handle.cancel();
    };
  }, []);
}

const selectButtons = (s: ClientState) => s.buttons;
const selectCompass = (s: ClientState) => s.compass;

/** The legacy row of eight buttons, each over its numbered picture. */
export const LegacyButtons = memo(function LegacyButtons() {
  const buttons = useSelector(selectButtons);
  const dispatch = useDispatch();
  const { sendAnswer } = useServices();
  const [pressed, showActivateAnimation] = usePressedLook();
  const latest = useRef(buttons);
  latest.current = buttons;

  const activate = useCallback(
    (index: number) => {
      if ((latest.current[index] ?? '') === '') return;
      // Taken away at once, before the realm's next buttons: a second press finds nothing.
      latest.current = Array(8).fill('');
      dispatch(clearButtons());
      sendAnswer(index);
    },
    [dispatch, sendAnswer],
  );

  useThrottledKeys((event) => {
    const digit = mainRowButton(event);
    const index = digit ?? (isSpaceBar(event) ? firstButton(latest.current) : null);
    if (index === null) return;
    activate(index);
    showActivateAnimation(index);
  });

  return (
    <div className="actions-container">
      {buttons.map((label, index) => (
        <div className="action-btn" key={index}>
          <button
            type="button"
            className={pressed === index ? 'active' : undefined}
            disabled={label === ''}
            // An empty slot is a blank tile, not a control: nothing to name or press.
            aria-hidden={label === '' || undefined}
            onClick={(event: MouseEvent) => {
              if (!isRepeatClick(event)) activate(index);
            }}
          >
            {label}
          </button>
          <div className="action-label">
            <img src={`images/label.${index + 1}.gif`} alt={`${index + 1}`} width={22} height={14} />
          </div>
        </div>
      ))}
    </div>
  );
});

/** The legacy compass: nine text buttons; the keypad with Num Lock on walks. */
export const LegacyCompass = memo(function LegacyCompass() {
  const compass = useSelector(selectCompass);
  const dispatch = useDispatch();
  const { sendAnswer } = useServices();
  const [pressed, showActivateAnimation] = usePressedLook();
  const latest = useRef(compass);
  latest.current = compass;

  const activate = useCallback(
    (index: number, button?: HTMLElement | null) => {
      if (!latest.current) return;
      button?.blur();
      latest.current = false;
      dispatch(deactivateCompass());
      sendAnswer(index);
    },
    [dispatch, sendAnswer],
  );

  useThrottledKeys((event) => {
    const index = keypadDigitCompass(event);
    if (index === null) return;
    activate(index);
    showActivateAnimation(index);
  });

  return (
    <div className="compass-container">
      {COMPASS_POINTS.map((point) => (
        <div className="compass-btn" key={point.index}>
          <button
            type="button"
            className={`compass-${point.index}${pressed === point.index ? ' active' : ''}`}
            disabled={!compass}
            aria-label={compassName(point, point.short)}
            onClick={(event: MouseEvent<HTMLButtonElement>) => {
              if (!isRepeatClick(event)) activate(point.index, event.currentTarget);
            }}
          >
            {point.short}
          </button>
        </div>
      ))}
    </div>
  );
});
