import { defineConfig } from 'vitest/config';
import { fileURLToPath } from 'node:url';

// End-to-end suites drive real processes (the app under Xvfb, Chromium, the realm simulator);
// they run one file at a time so two windows never compete for the two cores.
export default defineConfig({
  root: fileURLToPath(new URL('../..', import.meta.url)),
  test: {
    name: 'e2e',
    environment: 'node',
    include: ['tests/e2e/**/*.test.ts'],
    fileParallelism: false,
    testTimeout: 120_000,
    hookTimeout: 120_000,
  },
});
