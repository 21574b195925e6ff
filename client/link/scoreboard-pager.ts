import type { DialogOpener } from './update-notifier.ts';

export const SCOREBOARD_PAGE_SIZE = 50;

/** Pages through the scoreboard, one page of records at a time. */
export class ScoreboardPager {
  start = 0;

  constructor(
    private readonly connection: { sendScoreboard(position: number): void },
    private readonly screen: DialogOpener,
  ) {}

  show(position: unknown, records: unknown[]): void {
    const n = typeof position === 'number' ? position : Number(String(position ?? '').trim() || NaN);
    // Positions come from the realm; anything but a whole non-negative number starts at the top.
    this.start = Number.isInteger(n) && n >= 0 ? n : 0;
    this.screen.openDialog('scoreboard', { records, start: this.start });
  }

  clear(): void {
    this.start = 0;
  }

  prev(): void {
    this.connection.sendScoreboard(Math.max(0, this.start - SCOREBOARD_PAGE_SIZE));
  }

  next(): void {
    this.connection.sendScoreboard(this.start + SCOREBOARD_PAGE_SIZE);
  }
}
