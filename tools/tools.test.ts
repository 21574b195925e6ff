import { createHash } from 'node:crypto';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { inlineScriptHashes } from './embed-assets.ts';
import { countJunit, countVitest, summarise } from './test-summary.ts';

describe('the CI summary', () => {
  it('counts JUnit test cases by outcome', () => {
    const xml = `<testsuite>
      <testcase name="a" status="run"/>
      <testcase name="b" status="run"><failure message="x"/></testcase>
      <testcase name="c" status="run"><system-out>ok</system-out></testcase>
      <testcase name="d" status="notrun"/>
      <testcase name="e"><error/></testcase>
    </testsuite>`;
    expect(countJunit(xml)).toEqual({ passed: 2, failed: 2, skipped: 1 });
  });

  it('counts a test file that failed to load as a failure', () => {
    const json = JSON.stringify({
      numPassedTests: 3,
      numFailedTests: 0,
      testResults: [
        { status: 'passed', assertionResults: [{}, {}, {}] },
        { status: 'failed', assertionResults: [] },
      ],
    });
    expect(countVitest(json)).toMatchObject({ passed: 3, failed: 1 });
  });

  it.each([
    ['a suite without a report', {}, { passed: 0, failed: 1 }],
    ['a suite that exited non-zero with all tests passed', { 'x.rc': '1', 'x.json': JSON.stringify({ numPassedTests: 4, numFailedTests: 0 }) }, { passed: 4, failed: 1 }],
    ['a clean suite', { 'x.rc': '0', 'x.json': JSON.stringify({ numPassedTests: 4, numFailedTests: 0 }) }, { passed: 4, failed: 0 }],
  ])('never lets %s pass for green', (_name, files, expected) => {
    const dir = mkdtempSync(join(tmpdir(), 'summary-'));
    for (const [name, text] of Object.entries(files)) writeFileSync(join(dir, name), text);
    expect(summarise(dir, ['x']).total).toMatchObject(expected);
  });
});

describe('recorded script hashes', () => {
  it('hashes inline scripts exactly as written and skips scripts with a source', () => {
    const body = '\n      window.a = 1;\n    ';
    const html = `<head><script>${body}</script><script type="module" src="./x.js"></script><SCRIPT id=b>b()</SCRIPT></head>`;
    const expected = (text: string) => `'sha256-${createHash('sha256').update(text).digest('base64')}'`;
    expect(inlineScriptHashes(html)).toEqual([expected(body), expected('b()')]);
  });
});
