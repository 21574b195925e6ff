import { describe, expect, it } from 'vitest';
import { currentRealmMinute, formatRealmTime, formatTimeLeft, goalView, isRealmNight, seasonLook, terminalClockText, terminalGoalLine } from './realm-time.ts';

describe('the realm clock', () => {
  it.each([
    ['23:58 received 15 s ago wraps to 00:01', 23 * 60 + 58, 0, 15_000, '00:01'],
    ['4.9 s is still the same minute', 600, 1000, 5900, '10:00'],
    ['a clock set back stays within the day', 0, 100_000, 0, '23:40'],
    ['a whole day later is the same minute', 720, 0, 1440 * 5000, '12:00'],
  ])('%s', (_, minute, receivedAt, now, shown) => {
    expect(formatRealmTime(currentRealmMinute({ minute, receivedAt }, now)!)).toBe(shown);
  });

  it('has no minute without a report', () => {
    expect(currentRealmMinute({}, 1000)).toBeUndefined();
    expect(currentRealmMinute({ minute: 10 }, 1000)).toBeUndefined();
  });

  it.each([
    [5 * 60 + 59, true],
    [6 * 60, false],
    [17 * 60 + 59, false],
    [18 * 60, true],
  ])('minute %i is night: %s', (minute, night) => {
    expect(isRealmNight(minute)).toBe(night);
  });
});

describe('seasonLook', () => {
  it.each([
    ['Deep winter', 'Deep winter', undefined, 'ra-snowflake'],
    ['Hard frost', 'Hard frost', undefined, 'ra-snowflake'],
    ['Spring', 'Spring', undefined, 'ra-sprout'],
    ['Bloomtide', 'Bloomtide', undefined, 'ra-sprout'],
    ['Summer', 'Summer', undefined, 'ra-sun'],
    ['High sun', 'High sun', undefined, 'ra-sun'],
    ['Autumn', 'Autumn', undefined, 'ra-leaf'],
    ['Embermonth', 'Embermonth', undefined, 'ra-leaf'],
    // The gloss is part of what is matched.
    ['Ringarë (Winter)', 'Ringarë', 'Winter', 'ra-snowflake'],
    ['Lótessë (May)', 'Lótessë', 'May', 'ra-hourglass'],
    ['(Spring)', '(Spring)', undefined, 'ra-sprout'],
    ['Nothing known', 'Nothing known', undefined, 'ra-hourglass'],
  ])('%s', (season, name, gloss, icon) => {
    const look = seasonLook(season);
    expect([look.name, look.gloss, look.icon]).toEqual([name, gloss, icon]);
  });
});

describe('formatTimeLeft', () => {
  const now = 1_000_000_000_000;
  it.each([
    [90_061, '1d 1h'],
    [3_599, '59m'],
    [3_600, '1h 0m'],
    [-500, '0m'],
  ])('%i s left is %s', (left, text) => {
    expect(formatTimeLeft(now / 1000 + left, now)).toBe(text);
  });
});

describe('the realm goal', () => {
  const now = 1_000_000_000_000;
  const s = now / 1000;
  it('is met and full with the reward over', () => {
    const view = goalView({ progress: 1200, target: 1000, ends: s + 3600, bonusUntil: s - 10, top: [] }, now)!;
    expect(view).toMatchObject({ met: true, rewardActive: false, fill: 100 });
  });
  it.each([[{ target: 0, progress: 5 }], [{}], [{ target: -3 }]])('is hidden for %j', (goal) => {
    expect(goalView(goal, now)).toBeUndefined();
    expect(terminalGoalLine(goal, now)).toBeUndefined();
  });
  it('draws the terminal line with the reward or the time left', () => {
    const top = [
      { name: 'Gimrek', kills: 40 },
      { name: 'Elwing', kills: 9 },
    ];
    expect(terminalGoalLine({ progress: 420, target: 1000, ends: s + 90_061, bonusUntil: 0, top }, now)).toEqual({
      text: `Realm goal [${'#'.repeat(13)}${'.'.repeat(17)}] 420/1,000  1d 1h left`,
      title: 'Gimrek 40, Elwing 9',
    });
    expect(terminalGoalLine({ progress: 1000, target: 1000, ends: s, bonusUntil: s + 60, top: [] }, now)?.text).toBe(
      `Realm goal [${'#'.repeat(30)}] 1,000/1,000  +10% experience now!`,
    );
  });
  it('gives the terminal clock without the gloss', () => {
    expect(terminalClockText({ minute: 61, receivedAt: now, season: 'Ringarë (Winter)' }, now)).toBe('01:01  Ringarë');
    expect(terminalClockText({ season: 'Spring' }, now)).toBeUndefined();
  });
});
