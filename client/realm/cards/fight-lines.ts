import type { LineClass } from '../../state/story/index.ts';

/** How many of a fight's lines show before "earlier lines" is pressed. */
export const FIGHT_LINES_SHOWN = 8;

export const LINE_MARKS: Readonly<Record<LineClass, { mark: string; colour: string | null }>> = {
  hit: { mark: '⚔', colour: '#a8e09a' },
  hurt: { mark: '✖', colour: '#f0a096' },
  spell: { mark: '✦', colour: '#b8b0ff' },
  skill: { mark: '★', colour: '#f0d080' },
  miss: { mark: '–', colour: '#a0a4ac' },
  status: { mark: '☠', colour: '#d0a0e0' },
  plain: { mark: '', colour: null },
};

/** The words of the button that shows a fight's hidden lines. */
export function earlierLinesLabel(hidden: number): string {
  return `${hidden} earlier ${hidden === 1 ? 'line' : 'lines'}...`;
}

/** A victory's fill, in percent of the bar: never past the end, never less than a sliver. */
export function levelFill(percent: number): number {
  if (!Number.isFinite(percent)) return 2;
  return Math.min(100, Math.max(2, percent));
}
