// Shared steps of the accessibility checks: the styles they cover, axe in the page, and the way
// into the realm without a pointer.
import { createRequire } from 'node:module';
import type { Page } from 'playwright-core';
import type { Style } from '../screen/play.ts';

/** Every style the checks cover; a new style joins with one line. */
export const STYLES: readonly Style[] = ['modern', 'legacy', 'java'];

const axeSource: string = createRequire(import.meta.url)('axe-core').source;

/** One axe finding, on one line: the rule, where, and what axe says (a contrast's colours). */
export type Finding = string;

/** The serious and critical axe findings on the page as it stands. */
export async function axeFindings(page: Page): Promise<Finding[]> {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ content: axeSource });
  return page.evaluate(async () => {
    type Node = { target: unknown[]; any: { message: string }[]; all: { message: string }[] };
    const axe = (window as unknown as { axe: { run(ctx: Document, opts: object): Promise<{ violations: { id: string; impact: string | null; nodes: Node[] }[] }> } }).axe;
    const result = await axe.run(document, { resultTypes: ['violations'] });
    return result.violations
      .filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .flatMap((v) => v.nodes.map((n) => `${v.id} ${n.target.join(' ')}: ${(n.any[0] ?? n.all[0])?.message ?? ''}`.slice(0, 300)));
  });
}

/** What has focus, described for a test failure: tag, role and name. */
export async function focused(page: Page): Promise<string> {
  return page.evaluate(() => {
    const el = document.activeElement;
    if (!el || el === document.body) return 'body';
    const name = el.getAttribute('aria-label') ?? el.textContent?.trim().slice(0, 40) ?? '';
    return `${el.tagName.toLowerCase()}${el.getAttribute('role') ? `[role=${el.getAttribute('role')}]` : ''} "${name}"`;
  });
}
