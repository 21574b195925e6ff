import { memo, useId } from 'react';
import { COMPASS_POINTS, compassName, type ActionPad } from '../kit/index.ts';
import { HintBubble, hintText, useButtonHint } from './button-hint.tsx';

const LONG_LABEL = 14;

/** The java grid's eight grey buttons over their numbered pictures. */
export const JavaButtons = memo(function JavaButtons({ buttons, answer }: Pick<ActionPad, 'buttons' | 'answer'>) {
  const hint = useButtonHint(buttons);
  const hintId = useId();
  return (
    <div className="tj-buttons">
      {buttons.map((raw, index) => {
        const label = raw.trim();
        const empty = label === '';
        const hinted = !empty && hint.shown === index;
        return (
          <div className="tj-bcell" key={index}>
            <button
              type="button"
              className={`tj-btn${label.length > LONG_LABEL ? ' tj-btn-long' : ''}`}
              disabled={empty}
              // An empty slot is a blank tile, not a control: nothing to name or press.
              aria-hidden={empty || undefined}
              aria-keyshortcuts={empty ? undefined : String(index + 1)}
              aria-describedby={hinted ? hintId : undefined}
              onClick={() => answer(index)}
              {...hint.on(index)}
            >
              {empty ? '\u00a0' : label}
            </button>
            {hinted && <HintBubble id={hintId} className="tj-hint" text={hintText(label, index)} />}
            <div className="tj-blabel">
              <img src={`./tclient/label.${index + 1}.gif`} alt={`${index + 1}`} height={14} width={22} />
            </div>
          </div>
        );
      })}
    </div>
  );
});

export const JavaCompass = memo(function JavaCompass({ compass, answer }: Pick<ActionPad, 'compass' | 'answer'>) {
  return (
    <div className="tj-compass" role="group" aria-label="Compass">
      {COMPASS_POINTS.map((point, position) => (
        <button
          key={point.index}
          type="button"
          className="tj-cbtn"
          disabled={!compass}
          aria-label={compassName(point, point.short)}
          onClick={() => answer(8 + position)}
        >
          {point.short}
        </button>
      ))}
    </div>
  );
});
