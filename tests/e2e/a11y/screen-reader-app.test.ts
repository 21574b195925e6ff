// What a screen reader hears from the real app (our executable under Xvfb, driven by
// WebKitWebDriver, against the realm simulator at the address the build names) during story
// bursts, in each style: a small AT-SPI listener on the test's own session bus records every child
// added inside a polite live region, as a screen reader sees new story lines.
import { spawn, type ChildProcess } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { Key, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startRealmSim } from '../../../realm-sim/src/index.ts';
import { storyBurst } from '../../../realm-sim/src/realm/prompts.ts';
import { driveApp, waitFor, type DrivenApp } from '../support/app.ts';
import { startDesktopSession, stopProcess, type DesktopSession } from '../support/desktop.ts';
import { DESKTOP } from '../screen/play.ts';
import { ask, shot, until, waitForStory } from '../screen/app-play.ts';

type Sim = Awaited<ReturnType<typeof startRealmSim>>;
type Style = 'modern' | 'legacy' | 'java' | 'terminal' | 'original';

const probeScript = fileURLToPath(new URL('./atspi-probe.py', import.meta.url));

/** Where each style offers its answers and its chat field, and the name its "Look" answer has. */
const LOOK: Record<Style, { answers: string; chat: string; look: string }> = {
  modern: { answers: 'button.modern-btn', chat: '.modern-chat-field', look: 'Look' },
  legacy: { answers: '.action-btn > button', chat: '.chat-field', look: 'Look' },
  java: { answers: 'button.tj-btn', chat: '.tj-entry', look: 'Look' },
  terminal: { answers: '.term-choices .term-cmd', chat: '.term-say-field', look: '1:Look' },
  original: { answers: '.orig-prompt .orig-link', chat: '.orig-talk .orig-field', look: '[1] Look' },
};

// Several bursts a few hundred milliseconds apart keep the story growing for a few seconds, so
// the announcer has more than one second to speak for. Each has its own length, so the burst's
// closing line names which burst it closed.
const BURSTS = [41, 42, 43, 44, 45, 46];
const BURST_GAP_MS = 100;
const sent = new Set(BURSTS.flatMap((n) => storyBurst(String(n))));
const LAST_LINE = `Burst line ${BURSTS.at(-1)} of ${BURSTS.at(-1)}: the burst is over.`;

interface Heard {
  t: number;
  text: string;
  role: string;
  region: { role: string; class: string; id: string };
}

interface Listener {
  heard: Heard[];
  /** How many children were added outside live regions. */
  quiet(): number;
  /** When (performance.now()) the last announcement outside a log came. */
  lastHeardAt(): number;
  output(): string;
  stop(): Promise<void>;
}

function runProbe(session: DesktopSession, mode: 'live' | 'buttons'): ChildProcess {
  return spawn('/usr/bin/python3', [probeScript, mode], { env: session.env, stdio: ['ignore', 'pipe', 'pipe'] });
}

async function listen(session: DesktopSession): Promise<Listener> {
  const child = runProbe(session, 'live');
  const heard: Heard[] = [];
  let errors = '';
  let rest = '';
  let quiet = 0;
  let lastHeardAt = 0;
  child.stderr?.on('data', (d) => (errors += d));
  const ready = new Promise<void>((resolve, reject) => {
    child.once('exit', (code) => reject(new Error(`the AT-SPI listener ended (${code}): ${errors}`)));
    child.stdout!.on('data', (d: Buffer) => {
      rest += d.toString();
      const lines = rest.split('\n');
      rest = lines.pop() ?? '';
      for (const l of lines) {
        if (!l.trim()) continue;
        const record = JSON.parse(l) as Heard | { ready: true } | { quiet: true };
        if ('ready' in record) resolve();
        else if ('quiet' in record) quiet++;
        else {
          heard.push(record);
          if (record.region.role !== 'log') lastHeardAt = performance.now();
        }
      }
    });
  });
  await ready;
  return { heard, quiet: () => quiet, lastHeardAt: () => lastHeardAt, output: () => errors, stop: () => stopProcess(child) };
}

async function buttonNames(session: DesktopSession): Promise<string[]> {
  const child = runProbe(session, 'buttons');
  let out = '';
  let errors = '';
  child.stdout?.on('data', (d) => (out += d));
  child.stderr?.on('data', (d) => (errors += d));
  const code = await new Promise<number | null>((resolve) => child.once('exit', resolve));
  if (code !== 0) throw new Error(`the AT-SPI tree walk failed (${code}): ${errors}`);
  return (JSON.parse(out.trim()) as { buttons: string[] }).buttons;
}

/** Presses the answer with this label, whatever the style puts before it ("1:", "[1] "). */
async function answer(driver: WebDriver, style: Style, label: string): Promise<void> {
  const button = await until<unknown>(
    driver,
    `return [...document.querySelectorAll(arguments[0])].find((b) => b.textContent.trim().replace(/^(\\d:|\\[\\d\\] )/, '') === arguments[1] && !b.disabled) || null`,
    LOOK[style].answers,
    label,
  );
  await driver.executeScript('arguments[0].scrollIntoView({ block: "center" }); arguments[0].click()', button);
  // The answer lock swallows a second answer within 200 ms, as it does a player's double press.
  await driver.sleep(250);
}

/** Types into the question's field (a dialog, or the original style's in-line question). */
async function typeAnswer(driver: WebDriver, text: string): Promise<void> {
  const field = await until<{ sendKeys(...k: string[]): Promise<void> }>(driver, `return document.querySelector('[role="dialog"] input, .orig-inline input')`);
  await driver.sleep(300);
  await field.sendKeys(text, Key.ENTER);
  // A field that is gone can no longer be handed to the page: that error means it went.
  await waitFor(
    () => driver.executeScript<boolean>('return !arguments[0].isConnected', field).catch(() => true),
    (gone) => gone,
    20_000,
  );
}

async function signIn(driver: WebDriver, style: Style, name: string): Promise<void> {
  await answer(driver, style, 'Log in');
  await typeAnswer(driver, 'frodo');
  await typeAnswer(driver, 'secret');
  await answer(driver, style, 'No');
  await answer(driver, style, 'Other');
  await typeAnswer(driver, name);
  await waitForStory(driver, `${name} steps into`);
}

/** The largest number of announcements heard within any one second. */
function mostInASecond(times: number[]): number {
  let most = 0;
  for (let i = 0; i < times.length; i++) {
    let n = 0;
    for (let j = i; j < times.length && times[j] - times[i] < 1000; j++) n++;
    most = Math.max(most, n);
  }
  return most;
}

describe('story lines a screen reader hears from the real app', () => {
  let sim: Sim;
  let session: DesktopSession;

  beforeAll(async () => {
    // The app is built to talk to the simulator at this fixed address.
    sim = await startRealmSim({ httpPort: 8043, realmPort: 43302, quiet: true });
    session = await startDesktopSession({ accessibility: true });
  });
  afterAll(async () => {
    await session?.close();
    await sim?.close();
  });

  it.each<Style>(['modern', 'legacy', 'java', 'terminal', 'original'])('%s', async (style) => {
    let app: DrivenApp | undefined;
    let listener: Listener | undefined;
    try {
      // Listening before the app starts: the app only reports what someone has asked to hear.
      listener = await listen(session);
      app = await driveApp(session);
      const { driver } = app;
      await driver.manage().window().setRect({ width: DESKTOP.width, height: DESKTOP.height });
      await driver.get(`talvane://app/index.html?style=${style}`);
      await until<boolean>(driver, `return document.querySelector('.ui-${style}') !== null`);
      await signIn(driver, style, `Ear${style}`);
      await until<boolean>(
        driver,
        `return [...document.querySelectorAll(arguments[0])].some((b) => b.textContent.trim().replace(/^(\\d:|\\[\\d\\] )/, '') === 'Look')`,
        LOOK[style].answers,
      );

      // A screen reader reads the window's tree when it comes into focus; the page builds its
      // accessible objects only once asked, and announces nothing before.
      const names = await buttonNames(session);
      // Named by their visible words, as a screen reader reads them out.
      expect(names).toContain(LOOK[style].look);

      const from = listener.heard.length;
      const field = await until<unknown>(driver, `return document.querySelector(arguments[0])`, LOOK[style].chat);
      await driver.executeScript('arguments[0].focus()', field);
      // One chain of keys, so the bursts come as fast as a player types them and not at the pace
      // of one driver command each.
      const keys = driver.actions();
      for (const n of BURSTS) keys.sendKeys(`/storyburst ${n}`, Key.ENTER).pause(BURST_GAP_MS);
      await keys.perform();
      await waitForStory(driver, LAST_LINE);
      // The last announcement may wait out the rest of its second, and then cross the bus; the
      // realm's own lines (the hour striking) may follow the burst, so wait for quiet.
      await waitFor(
        () => listener!.heard.slice(from).some((h) => h.region.role !== 'log') && performance.now() - listener!.lastHeardAt() > 2500,
        (done) => done,
        20_000,
      );
      const story = (await ask<string>(driver, `return document.querySelector('[role="log"][aria-label="Story"]').innerText`)) ?? '';
      const newest = story.split('\n').map((l) => l.trim()).filter((l) => l !== '').at(-1) ?? '';
      await shot(driver, `app-a11y-${style}-burst`);

      // The chat logs are live too; the story speaks through its own region.
      const told = listener.heard.slice(from).filter((h) => h.region.role !== 'log');
      const said = told.filter((h) => h.text.includes('Burst line'));
      // The region's lines reach the bus as one run of text. Each burst line there is one the
      // realm sent, whole; other story (someone arriving) may come before or after one.
      const lines = said.flatMap((h) => h.text.split(/\s+(?=Burst line \d)/).filter((l) => l.startsWith('Burst line')));
      for (const l of lines) {
        const line = /^Burst line \d+ of \d+: [^.]*\./.exec(l)?.[0] ?? l;
        expect(sent.has(line), l).toBe(true);
      }
      // The newest line the story shows is heard. The realm's people keep coming and going, and
      // what the region says of them may come after it (seen in java: someone leaving was said
      // last while the story still ended with the burst).
      expect(told.some((h) => h.text.endsWith(newest)), newest).toBe(true);
      // Six bursts of forty-odd lines are said as a few short announcements, never line by line.
      expect(said.length).toBeGreaterThanOrEqual(2);
      expect(lines.length).toBeLessThan(BURSTS.length * 10);
      for (const h of said) expect(h.text.match(/Burst line \d/g)!.length).toBeLessThanOrEqual(3);
      // About once a second: the page never speaks twice within a second, and crossing the bus
      // may bring two a little closer, so any one second may hold two but not more, and the
      // spacing over the whole burst stays near a second.
      const times = told.map((h) => h.t);
      expect(mostInASecond(times)).toBeLessThanOrEqual(2);
      expect((times.at(-1)! - times[0]) / (times.length - 1)).toBeGreaterThan(800);
    } catch (error) {
      if (listener) console.warn(`heard (and ${listener.quiet()} additions elsewhere):\n${listener.heard.map((h) => JSON.stringify(h)).join('\n')}\n${listener.output()}`);
      if (app) console.warn(`the page's region:\n${await ask<string>(app.driver, `return [...document.querySelectorAll('.story-announcer > *')].map((p) => p.textContent).join('\\n--\\n')`)}`);
      if (app) await shot(app.driver, `app-a11y-${style}-failed`).catch(() => undefined);
      throw error;
    } finally {
      await app?.quit();
      await listener?.stop();
    }
  });
});
