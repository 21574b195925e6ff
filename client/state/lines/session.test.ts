// The restart and sign-in lines as their owners will read them, and what a page without a key
// store does with them.
import { describe, expect, it, vi } from 'vitest';
import { parseRestartLine, parseSignInLine } from './session.ts';
import { createStaffFlag, STAFF_FLAG_KEY } from './staff-flag.ts';

const HEX = '0f'.repeat(32);

describe('restart lines', () => {
  it.each([
    [`TALVANE_RESUME:${HEX}  `, { kind: 'resume', pass: HEX }],
    [`TALVANE_RESUME:${HEX.toUpperCase()}`, { kind: 'ignored' }],
    ['TALVANE_RESTARTING:40', { kind: 'restarting', seconds: 40 }],
    ['TALVANE_RESTARTING:1234567', { kind: 'ignored' }],
    ['TALVANE_RESTARTING:', { kind: 'ignored' }],
    ['TALVANE_RESUME_FAILED', { kind: 'resumeFailed' }],
    ['TALVANE_RESUME_FAILED!', { kind: 'ignored' }],
  ])('%j', (line, event) => {
    expect(parseRestartLine(line)).toEqual(event);
  });
});

describe('sign-in lines', () => {
  it.each([
    [`TALVANE_SIGNIN_KEY:${HEX}:Bilbo Baggins \r\n`, { kind: 'key', key: HEX, name: 'Bilbo Baggins ' }],
    [`TALVANE_SIGNIN_KEY:${HEX}:a:b`, { kind: 'key', key: HEX, name: 'a:b' }],
    [`TALVANE_SIGNIN_KEY:${HEX}`, { kind: 'keyUnnamed', key: HEX }],
    [`TALVANE_SIGNIN_KEY:${HEX}:`, { kind: 'ignored' }],
    [`TALVANE_SIGNIN_KEY:${HEX}:${'n'.repeat(64)}`, { kind: 'ignored' }],
    [`TALVANE_SIGNIN_KEY:${HEX}:tab\there`, { kind: 'ignored' }],
    [`TALVANE_SIGNIN_KEY:${HEX}x`, { kind: 'ignored' }],
    ['TALVANE_SIGNIN_FAILED', { kind: 'failed' }],
    ['TALVANE_SIGNIN_FORGET', { kind: 'forgetAll' }],
    ['TALVANE_SIGNIN_FORGET:Sam', { kind: 'forget', name: 'Sam' }],
    ['TALVANE_SIGNIN_SWITCH:Sam', { kind: 'switch', name: 'Sam' }],
    ['TALVANE_SIGNIN_SWITCH:del\u007f', { kind: 'ignored' }],
    // The host refuses C1 controls in a kept name; such a name must not reach the kept list.
    [`TALVANE_SIGNIN_KEY:${HEX}:c1\u0085`, { kind: 'ignored' }],
    ['TALVANE_SIGNIN_FORGET:c1\u009f', { kind: 'ignored' }],
    [`TALVANE_SIGNIN_KEY:${HEX}:\u00a0é\u4e00`, { kind: 'key', key: HEX, name: '\u00a0é\u4e00' }],
    ['TALVANE_SIGNIN_WITH:abc', { kind: 'ignored' }],
  ])('%j', (line, event) => {
    expect(parseSignInLine(line)).toEqual(event);
  });
});

describe('staff flag', () => {
  it('keeps the flag and, when cleared, takes the test realm back', () => {
    const leave = vi.fn();
    const flag = createStaffFlag(() => localStorage, leave);
    flag.set(true);
    expect(localStorage.getItem(STAFF_FLAG_KEY)).toBe('staff');
    expect(leave).not.toHaveBeenCalled();
    flag.set(false);
    expect(localStorage.getItem(STAFF_FLAG_KEY)).toBeNull();
    expect(leave).toHaveBeenCalledOnce();
  });

  it('still takes the test realm back when storage fails', () => {
    const leave = vi.fn();
    createStaffFlag(() => {
      throw new Error('denied');
    }, leave).set(false);
    expect(leave).toHaveBeenCalledOnce();
  });
});
