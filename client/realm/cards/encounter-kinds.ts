// Each encounter's own colours and title.

export type EncounterKind = 'ent' | 'lock' | 'fragment' | 'palantir' | 'marsh';

export interface EncounterLook {
  title: string;
  background: string;
  border: string;
  titleColour: string;
  text: string;
  muted: string;
  accent: string;
  accentText: string;
}

export const ENCOUNTER_LOOKS: Readonly<Record<EncounterKind, EncounterLook>> = {
  ent: {
    title: "The Ent's Question",
    background: 'radial-gradient(circle at 50% 0%, #24301c, #0f140b)',
    border: 'rgba(150,180,100,0.4)',
    titleColour: '#a8c878',
    text: '#e8ecd8',
    muted: '#9aa888',
    accent: '#8fb060',
    accentText: '#10180a',
  },
  lock: {
    title: "The Dwarf's Lock",
    background: 'radial-gradient(circle at 50% 0%, #2c2a28, #121110)',
    border: 'rgba(212,170,80,0.45)',
    titleColour: '#e0b450',
    text: '#ece6da',
    muted: '#a89c88',
    accent: '#d4a848',
    accentText: '#1a1408',
  },
  fragment: {
    title: 'A Map Fragment',
    background: 'linear-gradient(160deg, #e8d9b4, #d6c08e)',
    border: 'rgba(110,80,40,0.6)',
    titleColour: '#6a3e18',
    text: '#2e2214',
    muted: '#6e5a3e',
    accent: '#7a4a1c',
    accentText: '#f4ead2',
  },
  palantir: {
    title: 'A Seeing-Stone',
    background: 'radial-gradient(circle at 50% 0%, #1a1e2c, #06070b)',
    border: 'rgba(120,140,200,0.35)',
    titleColour: '#a8b8e8',
    text: '#e2e6f2',
    muted: '#8890a8',
    accent: '#5a6ca8',
    accentText: '#eef2ff',
  },
  marsh: {
    title: 'Lights in the Marshes',
    background: 'radial-gradient(circle at 50% 100%, #0e1c22, #05090b)',
    border: 'rgba(140,200,220,0.3)',
    titleColour: '#a8dce8',
    text: '#dceef2',
    muted: '#7898a0',
    accent: '#6aa8b8',
    accentText: '#061014',
  },
};

export function isEncounterKind(kind: unknown): kind is EncounterKind {
  return typeof kind === 'string' && Object.prototype.hasOwnProperty.call(ENCOUNTER_LOOKS, kind);
}

export const BUTTON_ENCOUNTERS: ReadonlySet<string> = new Set(['fragment', 'palantir', 'marsh']);

/** The label an action button shows on an encounter's footer. */
export function encounterButtonLabel(label: string): string {
  return label === 'More' ? 'Continue' : label;
}

/** The labelled action buttons, in order, with their index. */
export function labelledButtons(buttons: readonly string[]): { index: number; label: string }[] {
  const found: { index: number; label: string }[] = [];
  buttons.forEach((label, index) => {
    if (typeof label === 'string' && label !== '') found.push({ index, label });
  });
  return found;
}

/** The cross of a map fragment: 60 units from the centre towards (dx, dy), north up. */
export function fragmentCross(dx: number, dy: number): { x: number; y: number } {
  const x = Number.isFinite(dx) ? dx : 0;
  const y = Number.isFinite(dy) ? dy : 0;
  const t = 60 / Math.max(1, Math.sqrt(x * x + y * y));
  return { x: 150 + x * t, y: 85 - y * t };
}
