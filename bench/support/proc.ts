// The app's processes as /proc shows them: CPU time is read from outside, because a page hidden
// behind the tray must not be asked anything (a driver command then ends the session).
import { readFileSync, readdirSync } from 'node:fs';

export const TICKS_PER_SECOND = 100; // USER_HZ on Linux

export function procStat(pid: number): { comm: string; ppid: number; ticks: number } | null {
  try {
    const text = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const comm = text.slice(text.indexOf('(') + 1, text.lastIndexOf(')'));
    const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    return { comm, ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) };
  } catch {
    return null;
  }
}

/** The app's web process: the one descendant the engine names so. */
export function webProcess(appPid: number): number | null {
  const children = new Map<number, number[]>();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const s = procStat(Number(entry));
    if (s) children.set(s.ppid, [...(children.get(s.ppid) ?? []), Number(entry)]);
  }
  const queue = [appPid];
  for (let i = 0; i < queue.length; i++) {
    for (const child of children.get(queue[i]) ?? []) {
      if (procStat(child)?.comm.startsWith('WebKitWebProces')) return child;
      queue.push(child);
    }
  }
  return null;
}
