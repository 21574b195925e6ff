// The set-up code above the password prompt that asks for the first one-time code.
import { useMemo } from 'react';
import { setupCodeMatrix, setupCodePath } from './setup-code.ts';
import './setup-code.css';

export const SETUP_CODE_SIZE = 220;
export const SCAN_TEXT = 'Scan with your authenticator app, or enter the Base32 setup key shown in the message panel.';

/** The code and its scan text; only the text when the address cannot be drawn. */
export function SetupCode({ address }: { address: string }) {
  const matrix = useMemo(() => setupCodeMatrix(address), [address]);
  return (
    <div className="setup-code">
      {matrix && (
        <svg
          className="setup-code-image"
          role="img"
          aria-label="Set-up code"
          width={SETUP_CODE_SIZE}
          height={SETUP_CODE_SIZE}
          viewBox={`0 0 ${matrix.length} ${matrix.length}`}
          shapeRendering="crispEdges"
        >
          <rect width={matrix.length} height={matrix.length} fill="#ffffff" />
          <path d={setupCodePath(matrix)} fill="#000000" />
        </svg>
      )}
      <p className="setup-code-text">{SCAN_TEXT}</p>
    </div>
  );
}
