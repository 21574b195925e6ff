// The alerts service worker in Chromium: a push delivered over the DevTools protocol shows its
// notification, and one the push service did not shape as expected shows the defaults.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startRealmSim } from '../../../realm-sim/src/index.ts';
import { ensureClientBuilt } from './play.ts';

type Sim = Awaited<ReturnType<typeof startRealmSim>>;

describe('the alerts service worker in Chromium', () => {
  let sim: Sim;
  let context: BrowserContext;
  let page: Page;
  let profile: string;
  let registrationId = '';
  let deliver: (data: string) => Promise<void>;

  beforeAll(async () => {
    ensureClientBuilt();
    sim = await startRealmSim({ httpPort: 0, realmPort: 0, quiet: true });
    profile = mkdtempSync(join(tmpdir(), 'talvane-push-'));
    const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
    context = await chromium.launchPersistentContext(profile, {
      executablePath,
      headless: true,
      args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run'],
    });
    await context.grantPermissions(['notifications'], { origin: sim.httpOrigin });
    page = context.pages()[0] ?? (await context.newPage());
    await page.goto(`${sim.httpOrigin}/web-client/`);
    const cdp = await context.newCDPSession(page);
    const registered = new Promise<string>((resolve) =>
      cdp.on('ServiceWorker.workerRegistrationUpdated', (e: { registrations: { registrationId: string; scopeURL: string }[] }) => {
        const mine = e.registrations.find((r) => r.scopeURL.endsWith('/web-client/'));
        if (mine) resolve(mine.registrationId);
      }),
    );
    await cdp.send('ServiceWorker.enable');
    await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.register('/web-client/sw.js', { scope: '/web-client/' });
      const worker = registration.installing ?? registration.waiting ?? registration.active;
      if (worker && worker.state !== 'activated') {
        await new Promise<void>((ok) => worker.addEventListener('statechange', () => worker.state === 'activated' && ok()));
      }
    });
    registrationId = await registered;
    deliver = async (data) => {
      await cdp.send('ServiceWorker.deliverPushMessage', { origin: sim.httpOrigin, registrationId, data });
    };
  }, 60_000);

  afterAll(async () => {
    await context?.close();
    if (profile) rmSync(profile, { recursive: true, force: true });
    await sim?.close();
  });

  const shown = () =>
    page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration('/web-client/');
      const list = (await registration?.getNotifications()) ?? [];
      return list.map((n) => ({ title: n.title, body: n.body, tag: n.tag }));
    });

  it.each([
    ['a raven', '{"title":"A raven","body":"From Sam","tag":"ravens","category":"ravens"}', { title: 'A raven', body: 'From Sam', tag: 'ravens' }],
    ['plain text', 'The realm goal is met', { title: 'Talvane', body: 'The realm goal is met', tag: 'talvane' }],
    ['JSON null', 'null', { title: 'Talvane', body: '', tag: 'talvane' }],
  ])('a push of %s shows its notification', async (_what, data, expected) => {
    await deliver(data);
    await expect.poll(shown, { timeout: 10_000 }).toContainEqual(expected);
  });
});
