import { useCallback, useState } from 'react';

export type TerminalColour = 'green' | 'amber';

export const TERMINAL_COLOUR_KEY = 'talvane.terminal.color';

/** The stored colour; anything else (or storage that cannot be read) is green. */
export function readTerminalColour(storage: Pick<Storage, 'getItem'> | undefined = globalThis.localStorage): TerminalColour {
  try {
    return storage?.getItem(TERMINAL_COLOUR_KEY) === 'amber' ? 'amber' : 'green';
  } catch {
    return 'green';
  }
}

export function storeTerminalColour(colour: TerminalColour, storage: Pick<Storage, 'setItem'> | undefined = globalThis.localStorage): void {
  try {
    storage?.setItem(TERMINAL_COLOUR_KEY, colour);
  } catch {
    // A full or refused storage only costs the colour at the next start.
  }
}

export const otherColour = (colour: TerminalColour): TerminalColour => (colour === 'green' ? 'amber' : 'green');

/** The screen's colour, kept across restarts; the switch stores the new one. */
export function useTerminalColour(): [TerminalColour, () => void] {
  const [colour, setColour] = useState(readTerminalColour);
  const toggle = useCallback(() => {
    setColour((c) => {
      const next = otherColour(c);
      storeTerminalColour(next);
      return next;
    });
  }, []);
  return [colour, toggle];
}
