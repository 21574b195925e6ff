// "Switch account" in the demonstration realm, in the built client in Chromium: the realm names
// the account being left and ends the game; the page carries out the switch and connects again,
// and the new game starts at the sign-in menu instead of a Farewell.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startRealmSim } from '../../../realm-sim/src/index.ts';
import { DESKTOP, answer, answerButton, ensureClientBuilt, openClient, screenshot, storyText, typeAnswer, waitForStory } from './play.ts';

type Sim = Awaited<ReturnType<typeof startRealmSim>>;

describe('switching accounts in Chromium', () => {
  let sim: Sim;

  beforeAll(async () => {
    ensureClientBuilt();
    sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
  });
  afterAll(async () => {
    await sim?.close();
  });

  it('connects again with a clean story', async () => {
    const client = await openClient(sim.httpOrigin, 'modern', DESKTOP);
    const { page } = client;
    try {
      await answer(page, 'modern', 'Log in');
      await typeAnswer(page, 'frodo');
      await typeAnswer(page, 'secret');
      await answer(page, 'modern', 'No');
      await waitForStory(page, 'Account frodo.');
      await answer(page, 'modern', 'Switch account');
      await waitForStory(page, 'Welcome to the demonstration realm.');
      await answerButton(page, 'modern', 'Log in').waitFor({ state: 'visible', timeout: 15_000 });
      await screenshot(page, 'chromium-modern-desktop-switched-account');
      const story = await storyText(page);
      expect(story).not.toContain('Account frodo.');
      expect(story).not.toContain('You leave this account.');
      expect(await page.getByText('Farewell', { exact: true }).count()).toBe(0);
      expect(client.console.filter((line) => line.startsWith('pageerror') || line.startsWith('error:'))).toEqual([]);
    } catch (error) {
      await screenshot(page, 'chromium-modern-desktop-switch-failed').catch(() => undefined);
      throw new Error(`${String(error)}\n--- console ---\n${client.console.join('\n')}`);
    } finally {
      await client.close();
    }
  });
});
