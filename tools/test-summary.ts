// Sums the suites' reports into the one closing line CI reads. A suite that failed without
// leaving a report counts as one failure, so a crash can never pass for a green run.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

export interface Counts {
  passed: number;
  failed: number;
  skipped: number;
}

export function countJunit(xml: string): Counts {
  let passed = 0;
  let failed = 0;
  let skipped = 0;
  for (const testcase of xml.matchAll(/<testcase\b[^>]*?(\/>|>([\s\S]*?)<\/testcase>)/g)) {
    const body = testcase[2] ?? '';
    if (/<(failure|error)\b/.test(body)) failed++;
    else if (/<skipped\b/.test(body) || /status="(notrun|disabled)"/.test(testcase[0])) skipped++;
    else passed++;
  }
  return { passed, failed, skipped };
}

export function countVitest(json: string): Counts {
  const report = JSON.parse(json) as {
    numPassedTests: number;
    numFailedTests: number;
    numPendingTests?: number;
    numTodoTests?: number;
    testResults?: { status: string; assertionResults: unknown[] }[];
  };
  // A file that fails to load has no test results but is a failure all the same.
  const brokenFiles = (report.testResults ?? []).filter((f) => f.status === 'failed' && f.assertionResults.length === 0).length;
  return {
    passed: report.numPassedTests,
    failed: report.numFailedTests + brokenFiles,
    skipped: (report.numPendingTests ?? 0) + (report.numTodoTests ?? 0),
  };
}

export function summarise(dir: string, suites: string[]): { lines: string[]; total: Counts } {
  const total: Counts = { passed: 0, failed: 0, skipped: 0 };
  const lines: string[] = [];
  for (const suite of suites) {
    const rcFile = join(dir, `${suite}.rc`);
    const rc = existsSync(rcFile) ? Number(readFileSync(rcFile, 'utf8').trim()) : 1;
    let counts: Counts | undefined;
    const xml = join(dir, `${suite}.xml`);
    const json = join(dir, `${suite}.json`);
    try {
      if (existsSync(xml)) counts = countJunit(readFileSync(xml, 'utf8'));
      else if (existsSync(json)) counts = countVitest(readFileSync(json, 'utf8'));
    } catch {
      counts = undefined;
    }
    if (!counts) counts = { passed: 0, failed: 1, skipped: 0 };
    if (rc !== 0 && counts.failed === 0) counts.failed = 1;
    lines.push(`${suite}: ${counts.passed} passed, ${counts.failed} failed, ${counts.skipped} skipped`);
    total.passed += counts.passed;
    total.failed += counts.failed;
    total.skipped += counts.skipped;
  }
  return { lines, total };
}

if (process.argv[1]?.endsWith('test-summary.ts')) {
  const [dir, ...suites] = process.argv.slice(2);
  const { lines, total } = summarise(dir, suites);
  for (const line of lines) console.log(line);
  console.log(`${total.passed} passed, ${total.failed} failed`);
  process.exit(total.failed > 0 ? 1 : 0);
}
