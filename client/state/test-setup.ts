// Every client test runs with the store's reader check on: whatever a store hands a reader is
// compared at the end of each batch with what it held then. TALVANE_IN_PLACE=off runs the
// whole suite with in-place growth off, so the plain reducers serve as the oracle of the fast ones.
import { afterEach, expect } from 'vitest';
import { takeReaderViolations } from './reader-check.ts';
import { storeDefaults } from './store.ts';

storeDefaults.checkReaders = true;
storeDefaults.inPlace = process.env.TALVANE_IN_PLACE !== 'off';

afterEach(() => {
  expect(takeReaderViolations(), 'values the store handed to readers changed afterwards').toEqual([]);
});
