import { memo, useEffect, useRef, useState } from 'react';
import type { Palette } from '../../screen/kit/palettes.ts';
import type { Chip } from '../../state/story/index.ts';
import { usePrefersReducedMotion } from './motion.ts';
import './cards.css';
import { markColour } from './emblems.ts';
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

/** A good chip's number counting up the first time it is seen, once per page. */
export function NumberRoll({ chip, rollKey: key, text }: { chip: RollingChip; rollKey: string; text: string }) {
  const reduced = usePrefersReducedMotion();
  const canWatch = typeof IntersectionObserver === 'function';
  const willRoll = !reduced && canWatch && !hasRolled(key);
  const [shown, setShown] = useState(() => (willRoll ? rollText(chip, 0) : text));
  const [glowing, setGlowing] = useState(false);
  const element = useRef<HTMLSpanElement>(null);
  const startRoll = useRef(willRoll);
  useEffect(() => {
    if (!startRoll.current || !element.current) return;
    let frame = 0;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const observer = new IntersectionObserver((entries) => {
      if (!entries.some((entry) => entry.isIntersecting)) return;
      observer.disconnect();
      markRolled(key);
      const start = performance.now();
      const duration = rollDurationMs(chip.value);
      setGlowing(true);
      const step = () => {
        const elapsed = performance.now() - start;
        setShown(rollText(chip, elapsed));
        if (elapsed < duration) frame = requestAnimationFrame(step);
        else timer = setTimeout(() => setGlowing(false), GLOW_AFTER_MS);
      };
      frame = requestAnimationFrame(step);
    });
    observer.observe(element.current);
    return () => {
      observer.disconnect();
      cancelAnimationFrame(frame);
      if (timer) clearTimeout(timer);
      // A roll cut short by the card going away shows its number in full next time.
      setShown(text);
    };
  }, [chip, key, text]);
  return (
    // The rolling digits are hidden from screen readers, which read the final number from text of
    // its own: a name on a plain span is not read out by them, and the changing digits would be.
    <span ref={element} className="number-roll" data-rolling={glowing || undefined}>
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
