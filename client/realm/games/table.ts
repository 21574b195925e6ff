// The card table's arithmetic: the quick stakes a wager question offers.
import type { WagerRange } from '../claims.ts';

/** min, a tenth of max, half of max and max, none below min, each once. */
export function quickAmounts(range: WagerRange | null): number[] {
  if (!range) return [];
  const { min, max } = range;
  const amounts = [min, Math.max(min, Math.floor(max / 10)), Math.max(min, Math.floor(max / 2)), max];
  return amounts.filter((amount, i) => amounts.indexOf(amount) === i);
}

/** What a wager field keeps of what was typed: digits only, at most twelve. */
export function wagerDigits(typed: string): string {
  return typed.replace(/\D/g, '').slice(0, 12);
}
