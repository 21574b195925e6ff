// The clock and goal as the terminal styles show them: plain text lines for their status area.
import { useSelector } from 'react-redux';
import type { ClientState } from '../../state/index.ts';
import { terminalClockText, terminalGoalLine } from './realm-time.ts';
import { useVisibleNow } from './visible-tick.ts';

const selectClock = (s: ClientState) => s.realmClock;
const selectGoal = (s: ClientState) => s.realmGoal;

export function TerminalClockText({ className }: { className?: string }) {
  const clock = useSelector(selectClock);
  const now = useVisibleNow(5000);
  const text = terminalClockText(clock, now);
  return text === undefined ? null : <span className={className}>{text}</span>;
}

export function TerminalGoalLine({ className }: { className?: string }) {
  const goal = useSelector(selectGoal);
  const now = useVisibleNow(60_000);
  const line = terminalGoalLine(goal, now);
  return line === undefined ? null : (
    <div className={className} title={line.title}>
      {line.text}
    </div>
  );
}
