// The two-factor set-up address as a QR code: level L (the realm's address is short and a phone
// reads it at arm's length) with the standard four-module quiet zone.
import { encode } from 'uqr';

export const QUIET_ZONE = 4;

/**
 * The code's modules, quiet zone included, or null when the address cannot be drawn: one too
 * long for the largest code, or text the encoder refuses. The prompt must stay usable then.
 */
export function setupCodeMatrix(address: string): boolean[][] | null {
  try {
    return encode(address, { ecc: 'L', border: QUIET_ZONE }).data;
  } catch {
    return null;
  }
}

/** Every dark module as one path, a rectangle per run of dark modules in a row. */
export function setupCodePath(matrix: readonly (readonly boolean[])[]): string {
  const parts: string[] = [];
  matrix.forEach((row, y) => {
    let x = 0;
    while (x < row.length) {
      if (!row[x]) {
        x++;
        continue;
      }
      const start = x;
      while (x < row.length && row[x]) x++;
      parts.push(`M${start} ${y}h${x - start}v1h${start - x}z`);
    }
  });
  return parts.join('');
}
