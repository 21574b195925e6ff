// The steps a real-app journey takes on the page, in each style's own look: answers by label, a
// typed answer, waiting for the story, and screenshots for people to look at.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Key, type WebDriver } from 'selenium-webdriver';
import { waitFor } from '../support/app.ts';
import { artefacts, type Style } from './play.ts';

export const BUTTONS: Record<Style, string> = {
  modern: 'button.modern-btn',
  legacy: '.action-btn > button',
  java: 'button.tj-btn',
};

export const COMPASS: Record<Style, string> = {
  modern: '.modern-compass button',
  legacy: '.compass-btn > button',
  java: 'button.tj-cbtn',
};

/** A page call that gives up after a few seconds instead of holding the test. */
export function ask<T>(driver: WebDriver, script: string, ...args: unknown[]): Promise<T | null> {
  return Promise.race([
    driver.executeScript<T>(script, ...args).catch(() => null),
    new Promise<null>((resolve) => setTimeout(() => resolve(null), 5000)),
  ]);
}

export async function until<T>(driver: WebDriver, script: string, ...args: unknown[]): Promise<T> {
  return waitFor(
    () => ask<T>(driver, script, ...args) as Promise<T>,
    (v) => Boolean(v),
    20_000,
  );
}

export async function answer(driver: WebDriver, style: Style, label: string): Promise<void> {
  const button = await until<unknown>(
    driver,
    `return [...document.querySelectorAll(arguments[0])].find((b) => b.textContent.trim() === arguments[1] && !b.disabled) || null`,
    BUTTONS[style],
    label,
  );
  await driver.executeScript('arguments[0].scrollIntoView({ block: "center" }); arguments[0].click()', button);
  // The pad swallows a second answer within its 200 ms lock, as it does a player's double press.
  await driver.sleep(250);
}

export async function typeAnswer(driver: WebDriver, text: string): Promise<void> {
  const field = await until<unknown>(driver, `return document.querySelector('[role="dialog"] input')`);
  await driver.sleep(300);
  await (field as { sendKeys(...k: string[]): Promise<void> }).sendKeys(text, Key.ENTER);
  // The next question may follow at once: wait for this field to go, not for every field.
  // A field that is gone can no longer be handed to the page: that error means it went.
  await waitFor(
    () => driver.executeScript<boolean>('return !arguments[0].isConnected', field).catch(() => true),
    (gone) => gone,
    20_000,
  );
}

export async function waitForStory(driver: WebDriver, text: string): Promise<void> {
  await until<boolean>(
    driver,
    `return (document.querySelector('[role="log"][aria-label="Story"]')?.textContent ?? '').includes(arguments[0])`,
    text,
  );
}

export async function shot(driver: WebDriver, name: string): Promise<void> {
  mkdirSync(artefacts, { recursive: true });
  await driver.sleep(400);
  // WebKit's driver takes the picture at the next rendering update; a page at rest has none, so
  // give it one.
  await ask(driver, `document.documentElement.style.setProperty('--shot', String(Math.random())); document.body.style.opacity = '0.999'; requestAnimationFrame(() => { document.body.style.opacity = ''; });`);
  const picture = await Promise.race([
    driver.takeScreenshot(),
    new Promise<null>((resolve) => setTimeout(() => resolve(null), 10_000)),
  ]);
  if (picture === null) {
    // The pictures are artefacts for people to look at, not the journey's checks.
    console.warn(`the screenshot ${name} did not come within 10 s`);
    return;
  }
  writeFileSync(join(artefacts, `${name}.png`), picture, 'base64');
}
