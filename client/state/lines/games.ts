// The timed games announced by a line: the riddle and a smoke-ring round.
import { setRiddle, setSmoke } from '../slices/dialog.ts';
import { digits, trimLineEnd } from './text.ts';
import { recognised, rowOf, type LineRow } from './types.ts';

const RIDDLE = /^TALVANE_RIDDLE:(\d+)$/;
const SMOKE = /^TALVANE_SMOKE:(\w+):(\d+):(\d+):(\d+):(\d+)$/;

const readRiddle: LineRow = (line, ctx) => {
  const m = RIDDLE.exec(trimLineEnd(line));
  const seconds = m ? digits(m[1]) : null;
  return seconds === null ? null : recognised([setRiddle({ seconds, at: ctx.now })]);
};

export const riddleRow = rowOf([['RIDDLE:', readRiddle]]);

const readSmoke: LineRow = (line, ctx) => {
  const m = SMOKE.exec(trimLineEnd(line));
  if (!m) return null;
  const [round, rounds, target, millis] = [m[2], m[3], m[4], m[5]].map(digits);
  if (round === null || rounds === null || target === null || millis === null) return null;
  return recognised([setSmoke({ mode: m[1], round, rounds, target, millis, at: ctx.now })]);
};

export const smokeRow = rowOf([['SMOKE:', readSmoke]]);
