// The realm's time and season beside the story's title. Plain elements: it is on the first frame.
import { useEffect, useRef, useState } from 'react';
import { useSelector } from 'react-redux';
import type { ClientState } from '../../state/index.ts';
import { currentRealmMinute, formatRealmTime, isRealmNight, seasonLook, shortRealmDate } from './realm-time.ts';
import { useVisibleNow } from './visible-tick.ts';
import './clock.css';

export const CLOCK_REFRESH_MS = 5000;
const HOVER_DELAY_MS = 150;

const selectClock = (s: ClientState) => s.realmClock;

export function RealmClockPill({ compact = false }: { compact?: boolean }) {
  const clock = useSelector(selectClock);
  const now = useVisibleNow(CLOCK_REFRESH_MS);
  const [open, setOpen] = useState(false);
  const hover = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => () => clearTimeout(hover.current), []);
  useEffect(() => {
    if (!open || !compact) return;
    // A tap elsewhere closes the compact popover, as there is no hover to leave.
    const away = (e: PointerEvent) => {
      if (!box.current?.contains(e.target as Node)) setOpen(false);
    };
    document.addEventListener('pointerdown', away);
    return () => document.removeEventListener('pointerdown', away);
  }, [open, compact]);

  const minute = currentRealmMinute(clock, now);
  if (minute === undefined) return null;
  const night = isRealmNight(minute);
  const time = formatRealmTime(minute);
  const season = typeof clock.season === 'string' && clock.season !== '' ? seasonLook(clock.season) : undefined;
  const date = typeof clock.date === 'string' && clock.date !== '' ? clock.date : undefined;
  const effects = Array.isArray(clock.effects) ? clock.effects : [];
  const event = clock.event;

  const enter = () => {
    if (compact) return;
    clearTimeout(hover.current);
    hover.current = setTimeout(() => setOpen(true), HOVER_DELAY_MS);
  };
  const leave = () => {
    if (compact) return;
    clearTimeout(hover.current);
    setOpen(false);
  };

  return (
    <div className="realm-clock" ref={box} onMouseEnter={enter} onMouseLeave={leave}>
      <button
        type="button"
        className={`realm-clock-pill${compact ? ' realm-clock-compact' : ''}`}
        // Named by what it shows (the time, date and season), so the name a voice command would use
        // is the one on screen; the title says what the numbers are.
        title="Realm time and season"
        aria-expanded={open}
        onClick={compact ? () => setOpen((o) => !o) : undefined}
        onFocus={compact ? undefined : () => setOpen(true)}
        onBlur={compact ? undefined : () => setOpen(false)}
      >
        {night ? (
          <i className="ra ra-moon-sun realm-clock-moon" aria-hidden="true" />
        ) : (
          <i className="ra ra-sun realm-clock-sun" aria-hidden="true" />
        )}
        <span className="realm-clock-time">{time}</span>
        {!compact && date && (
          <>
            <span className="realm-clock-dot" aria-hidden="true">·</span>
            <span className="realm-clock-date">{shortRealmDate(date)}</span>
          </>
        )}
        {season && (
          <>
            <span className="realm-clock-dot" aria-hidden="true">·</span>
            <i className={`ra ${season.icon}`} style={{ color: season.colour }} aria-hidden="true" />
            <span className="realm-clock-season">{season.name}</span>
          </>
        )}
        {event && <span className="realm-clock-event" role="img" aria-label="Season event" />}
      </button>
      {open && (
        <div className="realm-clock-pop" role="tooltip">
          <div className="realm-clock-pop-time">
            {night ? 'Night' : 'Day'}, {time}
          </div>
          {date && <div className="realm-pop-faded">{date}</div>}
          {season && (
            <div className="realm-clock-pop-season">
              <i className={`ra ${season.icon}`} style={{ color: season.colour }} aria-hidden="true" /> <b>{season.name}</b>
              {season.gloss !== undefined && <span className="realm-pop-faded"> ({season.gloss})</span>}
            </div>
          )}
          {effects.map((effect, i) => (
            <div key={i} className="realm-pop-indent">
              {effect}
            </div>
          ))}
          {event && (
            <div className="realm-clock-pop-event">
              <div>
                <i className="ra ra-lightning-bolt" aria-hidden="true" /> <b className="realm-pop-gold">{event.name}</b>
              </div>
              <div className="realm-pop-indent">{event.effect}</div>
            </div>
          )}
        </div>
      )}
    </div>
  );
}
