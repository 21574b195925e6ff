// Which of the forge's controls may answer: only a press the realm offered a button for.

/** How long a forge at work waits for the realm before it steps aside by itself. */
export const FORGE_WORKING_MS = 4000;

export interface ForgeChoices {
  /** Per piece, the index of the action button named like it, or -1. */
  improve: number[];
  /** The index of the button "Cancel", or -1. */
  cancel: number;
  /**
   * The labelled buttons the forge shows as they are, because neither a piece nor "Cancel"
   * matches any of them: without them the player could neither answer nor close the forge.
   */
  fallback: { index: number; label: string }[];
}

export function forgeChoices(pieces: readonly { piece: string }[], buttons: readonly string[]): ForgeChoices {
  const labels = buttons.map((label) => (typeof label === 'string' ? label.trim() : ''));
  const improve = pieces.map(({ piece }) => {
    const name = piece.trim().toLowerCase();
    return name === '' ? -1 : labels.findIndex((label) => label.toLowerCase() === name);
  });
  const cancel = labels.indexOf('Cancel');
  const fallback =
    improve.every((i) => i < 0) && cancel < 0
      ? labels.flatMap((label, index) => (label !== '' ? [{ index, label: buttons[index] }] : []))
      : [];
  return { improve, cancel, fallback };
}
