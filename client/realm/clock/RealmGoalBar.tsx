// The week's shared goal at the top of the story. Plain elements: it is on the first frame.
import { useEffect, useRef, useState } from 'react';
import { useSelector } from 'react-redux';
import type { ClientState } from '../../state/index.ts';
import { formatTimeLeft, goalView, groupDigits } from './realm-time.ts';
import { useVisibleNow } from './visible-tick.ts';
import './clock.css';

export const GOAL_REFRESH_MS = 60_000;

const selectGoal = (s: ClientState) => s.realmGoal;

export function RealmGoalBar() {
  const goal = useSelector(selectGoal);
  const now = useVisibleNow(GOAL_REFRESH_MS);
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!open) return;
    const away = (e: PointerEvent) => {
      if (!box.current?.contains(e.target as Node)) setOpen(false);
    };
    const escape = (e: KeyboardEvent) => {
      if (e.key === 'Escape') setOpen(false);
    };
    document.addEventListener('pointerdown', away);
    document.addEventListener('keydown', escape);
    return () => {
      document.removeEventListener('pointerdown', away);
      document.removeEventListener('keydown', escape);
    };
  }, [open]);

  const view = goalView(goal, now);
  if (!view) return null;
  const classes = ['realm-goal'];
  if (view.rewardActive) classes.push('realm-goal-reward');
  return (
    <div className="realm-goal-box" ref={box}>
      <button type="button" className={classes.join(' ')} title="Weekly realm goal" aria-expanded={open} onClick={() => setOpen((o) => !o)}>
        <span className="realm-goal-line">
          <span className="realm-goal-words">
            <span className="realm-pop-gold realm-serif">⚔ Realm goal</span>{' '}
            {view.rewardActive && view.bonusUntil !== undefined ? (
              <span className="realm-goal-met">Met! +10% experience for {formatTimeLeft(view.bonusUntil, now)}</span>
            ) : (
              <span>
                {groupDigits(view.progress)} / {groupDigits(view.target)} monsters slain this week
              </span>
            )}
          </span>
          <span className="realm-goal-left">
            {view.met ? 'Goal met' : view.ends !== undefined ? `${formatTimeLeft(view.ends, now)} left` : ''}
          </span>
        </span>
        <span className="realm-goal-track" aria-hidden="true">
          <span className={`realm-goal-fill${view.met ? ' realm-goal-fill-met' : ''}`} style={{ width: `${view.fill}%` }} />
        </span>
      </button>
      {open && (
        <div className="realm-goal-pop" role="dialog" aria-label="This week's realm goal">
          <div className="realm-pop-gold realm-serif realm-goal-pop-title">This week's realm goal</div>
          <p>
            Slay {groupDigits(view.target)} monsters together. Every adventurer's kills count. When the realm gets there, everyone earns
            10% more experience for a day.
          </p>
          <div className="realm-pop-gold realm-goal-pop-head">Top hunters</div>
          {view.top.length === 0 ? (
            <div className="realm-pop-faded">No one yet: strike the first blow!</div>
          ) : (
            <ol className="realm-goal-top">
              {view.top.map((entry, i) => (
                <li key={i}>
                  <span>
                    {i + 1}. {entry.name}
                  </span>
                  <span>{groupDigits(entry.kills)} slain</span>
                </li>
              ))}
            </ol>
          )}
          <div className="realm-pop-faded realm-goal-pop-foot">Type /goal in chat any time.</div>
        </div>
      )}
    </div>
  );
}
