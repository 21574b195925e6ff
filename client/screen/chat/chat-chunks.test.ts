import { describe, expect, it } from 'vitest';
import fc from 'fast-check';
import type { ChatRecord } from '../../state/index.ts';
import { CHUNK_LINES, chunkRecords } from './chat-chunks.ts';

const record = (id: number): ChatRecord => ({ id, timestamp: '', text: `line ${id}` });
const records = (from: number, to: number) => Array.from({ length: to - from }, (_, i) => record(from + i));
const ids = (runs: ReturnType<typeof chunkRecords>) => runs.map((r) => r.records.map((x) => x.id));

describe('chat lines in runs', () => {
  it('cut at the same ids whatever the first record is, so a record keeps its run', () => {
    const runs = chunkRecords(records(CHUNK_LINES - 2, 3 * CHUNK_LINES + 1));
    expect(runs.map((r) => r.records.length)).toEqual([2, CHUNK_LINES, CHUNK_LINES, 1]);
    expect(runs.map((r) => r.key)).toEqual(['0', '1', '2', '3']);
    expect(chunkRecords([])).toEqual([]);
  });

  // Each change of a full chat, and which runs may be new objects after it.
  it.each([
    ['a line arrives', (list: ChatRecord[]) => [...list, record(list.at(-1)!.id + 1)], (runs: number) => [runs - 1]],
    ['the oldest leaves as one arrives', (list: ChatRecord[]) => [...list.slice(1), record(list.at(-1)!.id + 1)], (runs: number) => [0, runs - 1]],
    ['a line arrives that starts a run', (list: ChatRecord[]) => [...list, record(4 * CHUNK_LINES)], (runs: number) => [runs - 1]],
    ['nothing changes but the list', (list: ChatRecord[]) => [...list], () => []],
  ])('%s: only the runs at the ends are new', (_, change, fresh) => {
    const before = chunkRecords(records(5, 4 * CHUNK_LINES));
    const list = before.flatMap((r) => r.records);
    const next = change(list);
    const after = chunkRecords(next, before);
    expect(after.flatMap((r) => r.records)).toEqual(next);
    const changed = after.flatMap((run, i) => (before.find((b) => b.key === run.key)?.records === run.records ? [] : [i]));
    expect(changed).toEqual(fresh(after.length));
  });

  it('keep every record once, in order, with keys of their own, whatever the ids', () => {
    fc.assert(
      fc.property(fc.array(fc.integer({ min: 0, max: 5 * CHUNK_LINES }), { maxLength: 200 }), (list) => {
        const input = list.map(record);
        const runs = chunkRecords(input, chunkRecords(input.slice(1)));
        expect(runs.flatMap((r) => r.records)).toEqual(input);
        expect(new Set(runs.map((r) => r.key)).size).toBe(runs.length);
        expect(runs.every((r) => r.records.length > 0)).toBe(true);
      }),
    );
    // A block met again after another one is a run of its own.
    expect(ids(chunkRecords([record(1), record(CHUNK_LINES), record(2)]))).toEqual([[1], [CHUNK_LINES], [2]]);
  });
});
