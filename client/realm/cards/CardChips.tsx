import { memo, useEffect, useRef, useState } from 'react';
import type { Palette } from '../../screen/kit/palettes.ts';
import type { Chip } from '../../state/story/index.ts';
import { usePrefersReducedMotion } from './motion.ts';
import './cards.css';
import { markColour } from './emblems.ts';
import { canWatchSight, onFirstSight } from './first-sight.ts';
import { hasRolled, markRolled, rollDurationMs, rollingChip, rollKey, rollText, type RollingChip } from './number-roll.ts';

const TONES: Readonly<Record<string, { fill: string; text: string; border: string }>> = {
  good: { fill: 'rgba(120,190,110,.16)', text: '#a8e09a', border: 'rgba(120,190,110,.45)' },
  bad: { fill: 'rgba(220,90,80,.14)', text: '#f0a096', border: 'rgba(220,90,80,.45)' },
  info: { fill: 'rgba(150,170,220,.13)', text: '#b8c8f0', border: 'rgba(150,170,220,.4)' },
};

export function chipTone(tone: unknown): 'good' | 'bad' | 'info' {
  return tone === 'good' || tone === 'bad' ? tone : 'info';
}

const GLOW_AFTER_MS = 400;

/**
 * A good chip's number counting up the first time it is seen, once per page. Each chip text of
 * each card is a roll of its own: a row that takes another card's chip starts afresh rather
 * than showing the number it showed before.
 */
export function NumberRoll(props: { chip: RollingChip; rollKey: string; text: string }) {
  return <Roll key={props.rollKey} {...props} />;
}

function Roll({ chip, rollKey: key, text }: { chip: RollingChip; rollKey: string; text: string }) {
  const reduced = usePrefersReducedMotion();
  // Decided once: a chip that has rolled, or that nothing can watch, shows its number at once.
  const [mayRoll] = useState(() => canWatchSight() && !hasRolled(key));
  const willRoll = mayRoll && !reduced;
  const [rolled, setRolled] = useState<string | null>(null);
  const [glowing, setGlowing] = useState(false);
  const element = useRef<HTMLSpanElement>(null);
  useEffect(() => {
    const target = element.current;
    if (!willRoll || !target) return;
    let frame = 0;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const stop = onFirstSight(target, () => {
      // Another row showing the same chip may have rolled it meanwhile.
      if (hasRolled(key)) return setRolled(text);
      markRolled(key);
      const start = performance.now();
      const duration = rollDurationMs(chip.value);
      setGlowing(true);
      const step = () => {
        const elapsed = performance.now() - start;
        setRolled(rollText(chip, elapsed));
        if (elapsed < duration) frame = requestAnimationFrame(step);
        else timer = setTimeout(() => setGlowing(false), GLOW_AFTER_MS);
      };
      frame = requestAnimationFrame(step);
    });
    return () => {
      stop();
      cancelAnimationFrame(frame);
      if (timer) clearTimeout(timer);
      // A roll cut short (reduced motion asked for meanwhile) shows its number in full.
      setRolled(text);
      setGlowing(false);
    };
    // The chip and its text are the key's own (`rollKey`): a new chip object for the same key,
    // as a redraw of the card makes, is the same roll and must not start it again.
  }, [willRoll, key]);
  const shown = willRoll ? rolled ?? rollText(chip, 0) : text;
  return (
    // The rolling digits are hidden from screen readers, which read the final number from text of
    // its own: a name on a plain span is not read out by them, and the changing digits would be.
    <span ref={element} className="number-roll" data-rolling={(willRoll && glowing) || undefined}>
      <span className="number-roll-said">{text}</span>
      <span className="number-roll-space" aria-hidden="true">
        {text}
      </span>
      <span className="number-roll-shown" aria-hidden="true">
        {shown}
      </span>
    </span>
  );
}

/** The card's chips as pills; good chips with a number count it up. */
export const CardChips = memo(function CardChips({ cardId, chips, palette }: { cardId: unknown; chips: readonly Chip[]; palette: Pick<Palette, 'light' | 'panel'> }) {
  return (
    <div className="card-chips">
      {chips.map((chip, i) => {
        const tone = chipTone(chip?.tone);
        const text = typeof chip?.text === 'string' ? chip.text : '';
        const colours = TONES[tone];
        const rolling = tone === 'good' ? rollingChip(text) : null;
        return (
          <span
            key={i}
            className="card-chip"
            data-tone={tone}
            style={{ background: colours.fill, color: markColour(colours.text, palette), borderColor: colours.border }}
          >
            {rolling ? <NumberRoll chip={rolling} rollKey={rollKey(cardId, i, text)} text={text} /> : text}
          </span>
        );
      })}
    </div>
  );
});
