// The staff flag the realm sets with its realms line, kept in local storage so the next start
// knows whether this device may choose the test realm.
import type { StaffFlag } from './router.ts';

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
