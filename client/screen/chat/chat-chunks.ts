import type { ChatRecord } from '../../state/index.ts';

// Scrolled back, all the kept lines are drawn. A line arriving then, and the oldest leaving,
// should cost the page about as much as one line, not a pass over a thousand: so lines are drawn
// in runs, each an element of its own that is compared, laid out and left alone as a whole while
// the lines at either end change. A run holds the records whose ids share one block of
// CHUNK_LINES, so a record never moves from one run to another.
export const CHUNK_LINES = 32;

export interface ChatChunkRun {
  key: string;
  records: readonly ChatRecord[];
}

function sameRecords(a: readonly ChatRecord[], b: readonly ChatRecord[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

/**
 * The records in order, cut into runs. A run whose records are those it had in `before` keeps
 * that list object, so a view compared by identity can skip it.
 */
export function chunkRecords(records: readonly ChatRecord[], before: readonly ChatChunkRun[] = []): ChatChunkRun[] {
  const old = new Map(before.map((c) => [c.key, c.records]));
  const runs: ChatChunkRun[] = [];
  const used = new Map<number, number>();
  let start = 0;
  for (let i = 1; i <= records.length; i++) {
    const block = Math.floor(records[start].id / CHUNK_LINES);
    if (i < records.length && Math.floor(records[i].id / CHUNK_LINES) === block) continue;
    // Ids run upwards; should they ever not, a block met again still gets a key of its own.
    const seen = used.get(block) ?? 0;
    used.set(block, seen + 1);
    const key = seen === 0 ? String(block) : `${block}.${seen}`;
    const run = records.slice(start, i);
    const kept = old.get(key);
    runs.push({ key, records: kept && sameRecords(kept, run) ? kept : run });
    start = i;
  }
  return runs;
}
