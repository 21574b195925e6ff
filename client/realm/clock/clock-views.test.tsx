import { act, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderRealm } from '../testing.tsx';
import { RealmClockPill } from './RealmClockPill.tsx';
import { RealmGoalBar } from './RealmGoalBar.tsx';
import { TerminalClockText, TerminalGoalLine } from './TerminalClock.tsx';

const NOW = new Date('2026-03-01T12:00:00Z').getTime();
const clockAt = (minute: number, extra = {}) => ({ realmClock: { minute, receivedAt: NOW, ...extra } });

describe('the realm clock pill', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(NOW);
  });
  afterEach(() => vi.useRealTimers());

  it.each([
    ['day', 9 * 60 + 5, 'ra-sun', '09:05'],
    ['night', 22 * 60, 'ra-moon-sun', '22:00'],
  ])('by %s shows its icon, the time, the short date and the season', (_, minute, icon, time) => {
    const { container } = renderRealm(<RealmClockPill />, clockAt(minute, { date: '3 Rethe, Year 1421', season: 'Ringarë (Winter)' }));
    const pill = screen.getByRole('button', { description: 'Realm time and season' });
    expect(pill.textContent).toBe(`${time}·3 Rethe, Y. 1421·Ringarë`);
    expect(container.querySelector(`.${icon}`)).not.toBeNull();
    expect(container.querySelector('.ra-snowflake')).not.toBeNull();
  });

  it('runs on without a new report and hides without a minute', () => {
    const { store } = renderRealm(<RealmClockPill />, clockAt(600));
    act(() => void vi.advanceTimersByTime(15_000));
    expect(screen.getByRole('button').textContent).toContain('10:03');
    act(() => void store.dispatch({ type: 'RESET_REALM_CLOCK' }));
    expect(screen.queryByRole('button')).toBeNull();
  });

  it('opens its popover on hover after 150 ms, with the effects and the event', () => {
    renderRealm(
      <RealmClockPill />,
      clockAt(20 * 60, { date: '3 Rethe, Year 1421', season: 'Ringarë (Winter)', effects: ['Rivers freeze'], event: { name: 'Long Night', effect: 'Wolves roam' } }),
    );
    fireEvent.mouseEnter(screen.getByRole('button').parentElement!);
    act(() => void vi.advanceTimersByTime(100));
    expect(screen.queryByRole('tooltip')).toBeNull();
    act(() => void vi.advanceTimersByTime(60));
    const pop = screen.getByRole('tooltip');
    expect(pop.textContent).toBe('Night, 20:003 Rethe, Year 1421 Ringarë (Winter)Rivers freeze Long NightWolves roam');
    expect(screen.getByLabelText('Season event')).toBeTruthy();
  });

  it('compact: no date, opens on click', () => {
    renderRealm(<RealmClockPill compact />, clockAt(8 * 60, { date: '3 Rethe, Year 1421', season: 'Spring' }));
    const pill = screen.getByRole('button');
    expect(pill.textContent).toBe('08:00·Spring');
    fireEvent.mouseEnter(pill.parentElement!);
    act(() => void vi.advanceTimersByTime(500));
    expect(screen.queryByRole('tooltip')).toBeNull();
    fireEvent.click(pill);
    expect(screen.getByRole('tooltip').textContent).toContain('Day, 08:00');
  });

  it('does not redraw while the page is hidden', () => {
    const visibility = vi.spyOn(document, 'visibilityState', 'get').mockReturnValue('hidden');
    renderRealm(<RealmClockPill />, clockAt(600));
    act(() => void document.dispatchEvent(new Event('visibilitychange')));
    act(() => void vi.advanceTimersByTime(60_000));
    expect(screen.getByRole('button').textContent).toContain('10:00');
    visibility.mockReturnValue('visible');
    act(() => void document.dispatchEvent(new Event('visibilitychange')));
    expect(screen.getByRole('button').textContent).toContain('10:12');
    visibility.mockRestore();
  });
});

describe('the realm goal bar', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(NOW);
  });
  afterEach(() => vi.useRealTimers());
  const s = NOW / 1000;

  it('shows progress and time left, and its popover lists the top hunters', () => {
    renderRealm(<RealmGoalBar />, {
      realmGoal: { progress: 1420, target: 5000, ends: s + 90_061, bonusUntil: 0, top: [{ name: 'Gimrek', kills: 1040 }, { name: 'Elwing', kills: 9 }] },
    });
    const bar = screen.getByRole('button', { description: 'Weekly realm goal' });
    expect(bar.textContent).toBe('⚔ Realm goal 1,420 / 5,000 monsters slain this week1d 1h left');
    fireEvent.click(bar);
    const pop = screen.getByRole('dialog', { name: "This week's realm goal" });
    expect(pop.textContent).toContain('Slay 5,000 monsters together.');
    expect([...pop.querySelectorAll('li')].map((li) => li.textContent)).toEqual(['1. Gimrek1,040 slain', '2. Elwing9 slain']);
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('met with the reward over: "Goal met" and a full green bar', () => {
    const { container } = renderRealm(<RealmGoalBar />, { realmGoal: { progress: 1200, target: 1000, ends: s + 60, bonusUntil: s - 1, top: [] } });
    expect(screen.getByRole('button').textContent).toContain('Goal met');
    const fill = container.querySelector<HTMLElement>('.realm-goal-fill')!;
    expect(fill.style.width).toBe('100%');
    expect(fill.classList.contains('realm-goal-fill-met')).toBe(true);
    fireEvent.click(screen.getByRole('button'));
    expect(screen.getByRole('dialog').textContent).toContain('No one yet: strike the first blow!');
  });

  it('while the reward lasts: green border and the time it has left', () => {
    renderRealm(<RealmGoalBar />, { realmGoal: { progress: 1000, target: 1000, ends: s, bonusUntil: s + 3 * 3600 + 120, top: [] } });
    const bar = screen.getByRole('button');
    expect(bar.textContent).toContain('Met! +10% experience for 3h 2m');
    expect(bar.classList.contains('realm-goal-reward')).toBe(true);
  });

  it('is hidden for a target of 0', () => {
    renderRealm(<RealmGoalBar />, { realmGoal: { progress: 10, target: 0, ends: s, bonusUntil: 0, top: [] } });
    expect(screen.queryByRole('button')).toBeNull();
  });
});

describe('the terminal clock and goal', () => {
  it('show their lines, the goal with its hunters as tooltip', () => {
    vi.useFakeTimers();
    vi.setSystemTime(NOW);
    const { container } = renderRealm(
      <>
        <TerminalClockText />
        <TerminalGoalLine />
      </>,
      { ...clockAt(75, { season: 'Lótessë (May)' }), realmGoal: { progress: 500, target: 1000, ends: NOW / 1000 + 7200, bonusUntil: 0, top: [{ name: 'Gimrek', kills: 40 }] } },
    );
    expect(container.querySelector('span')?.textContent).toBe('01:15  Lótessë');
    const goal = container.querySelector('div')!;
    expect(goal.textContent).toBe(`Realm goal [${'#'.repeat(15)}${'.'.repeat(15)}] 500/1,000  2h 0m left`);
    expect(goal.title).toBe('Gimrek 40');
    vi.useRealTimers();
  });
});
