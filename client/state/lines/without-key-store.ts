// The sign-in lines and the staff flag as they act on a page without their owners: with no key
// store, only a switch line does anything (it is recorded, so the dispatcher can carry out the
// switch); the staff flag lives in local storage.
import type { SignInLines, StaffFlag } from './router.ts';
import { parseSignInLine } from './session.ts';

export interface SwitchRecorder extends SignInLines {
  switching(): boolean;
  takeSwitch(): string | undefined;
  /** Without kept accounts the plan for a switch is always a password sign-in. */
  planSwitch(leaving: string | undefined): Promise<void>;
  chooseNone(): void;
}

export function createSwitchRecorder(): SwitchRecorder {
  let pending: string | undefined;
  let isPending = false;
  return {
    line(text) {
      if (!text.startsWith('TALVANE_SIGNIN')) return false;
      const event = parseSignInLine(text);
      if (event.kind === 'switch') {
        pending = event.name;
        isPending = true;
      }
      return true;
    },
    switching: () => isPending,
    takeSwitch() {
      const name = pending;
      pending = undefined;
      isPending = false;
      return name;
    },
    planSwitch: () => Promise.resolve(),
    chooseNone: () => {},
  };
}

export const STAFF_FLAG_KEY = 'talvane.realms';

/**
 * The staff flag in local storage. Clearing it also takes a stored test-realm setting back to
 * main (`leaveTestRealm`, the game connection's rule); storage failures are ignored.
 */
export function createStaffFlag(storage: () => Storage | null, leaveTestRealm: () => void): StaffFlag {
  return {
    set(staff) {
      try {
        const store = storage();
        if (staff) store?.setItem(STAFF_FLAG_KEY, 'staff');
        else store?.removeItem(STAFF_FLAG_KEY);
      } catch {
        // a device that cannot keep the flag is treated as not staff
      }
      if (!staff) leaveTestRealm();
    },
  };
}
