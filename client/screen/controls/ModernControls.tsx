import { memo, useId, type MouseEvent } from 'react';
import { COMPASS_POINTS, isRepeatClick, type ActionPad } from '../kit/index.ts';
import { HintBubble, hintText, useButtonHint } from './button-hint.tsx';

const LONG_LABEL = 12;

/** The eight answer buttons of the modern screen, each with its key number under it. */
export const ModernButtons = memo(function ModernButtons({ buttons, answer }: Pick<ActionPad, 'buttons' | 'answer'>) {
  const hint = useButtonHint(buttons);
  const hintId = useId();
  // The box is what the grid measures itself against: eight columns only where eight fit.
  return (
    <div className="modern-buttons-box">
      <div className="modern-buttons" role="group" aria-label="Answers">
        {buttons.map((raw, index) => {
          const label = raw.trim();
          const empty = label === '';
          const onClick = (event: MouseEvent) => {
            if (!isRepeatClick(event)) answer(index);
          };
          const hinted = !empty && hint.shown === index;
          return (
            <div className="modern-bcell" key={index}>
              <button
                type="button"
                className={`modern-btn${label.length > LONG_LABEL ? ' modern-btn-long' : ''}${label.includes(' ') ? ' modern-btn-words' : ''}`}
                disabled={empty}
                aria-keyshortcuts={empty ? undefined : String(index + 1)}
                aria-describedby={hinted ? hintId : undefined}
                onClick={onClick}
                {...hint.on(index)}
              >
                <span className="modern-btn-label">{empty ? '—' : label}</span>
              </button>
              {hinted && <HintBubble id={hintId} className="modern-hint" text={hintText(label, index)} />}
              <span className={`modern-bnum${empty ? ' modern-bnum-empty' : ''}`} aria-hidden="true">
                {index + 1}
              </span>
            </div>
          );
        })}
      </div>
    </div>
  );
});

/** The nine movement points, three by three, north-west at the top left. */
export const ModernCompass = memo(function ModernCompass({ compass, answer }: Pick<ActionPad, 'compass' | 'answer'>) {
  return (
    <div className={`modern-compass${compass ? '' : ' modern-compass-off'}`} role="group" aria-label="Compass">
      {COMPASS_POINTS.map((point) => (
        <button
          key={point.index}
          type="button"
          className="modern-btn modern-cbtn"
          aria-label={point.name}
          title={point.name}
          disabled={!compass}
          onClick={(event) => {
            if (!isRepeatClick(event)) answer(point.index);
          }}
        >
          {point.glyph}
        </button>
      ))}
    </div>
  );
});
