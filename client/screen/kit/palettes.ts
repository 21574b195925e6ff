import { readableAccent } from './readable-accent.ts';
// The appearances: named palettes of colours published as "--p-" custom properties on the
// document root. Every colour of the modern screen and its theme goes through these variables,
// so changing the appearance is one pass over the root's style and no re-render of the tree.

export interface Palette {
  light: boolean;
  flat: boolean;
  night: string;
  stone: string;
  panel: string;
  deep: string;
  parch: string;
  text2: string;
  faded: string;
  gold: string;
  goldLight: string;
  goldHi: string;
  goldDim: string;
  goldDeep: string;
  green: string;
  danger: string;
  onGold: string;
  btnTop: string;
  btnBot: string;
  btnTopHover: string;
  btnBotHover: string;
  action: string;
  warn: string;
  overlay: string;
  cardEnd: string;
  cardFade: string;
  goldRgb: string;
  goldLightRgb: string;
  nightRgb: string;
  panelRgb: string;
  stoneRgb: string;
  parchRgb: string;
  fadedRgb: string;
  hiRgb: string;
  loRgb: string;
  shadowRgb: string;
  staff: string;
  valar: string;
  grail: string;
  project: string;
  proclaim: string;
  king: string;
  steward: string;
  council: string;
}

export type PaletteName = 'dark' | 'light' | 'redbook' | 'rivendell' | 'khazad' | 'winter' | 'spring' | 'summer' | 'autumn' | 'contrast';

const dark: Palette = {
  light: false,
  flat: false,
  night: '#0f121a',
  stone: '#1c1f2b',
  panel: '#242736',
  deep: '#1a1d29',
  parch: '#ede0c4',
  text2: '#ece6d8',
  faded: '#b3a894',
  gold: '#d9b04d',
  goldLight: '#ecd08a',
  goldHi: '#e2c06a',
  goldDim: '#8c7033',
  goldDeep: '#bf9a3f',
  green: '#8fc77a',
  danger: '#ff8a80',
  onGold: '#0f121a',
  btnTop: '#403829',
  btnBot: '#29241b',
  btnTopHover: '#4a4130',
  btnBotHover: '#302a20',
  action: '#c9a0f0',
  warn: '#f0b070',
  overlay: 'rgba(5, 6, 10, 0.72)',
  cardEnd: 'rgba(8,8,10,.92)',
  cardFade: 'rgba(12,12,14,.35)',
  goldRgb: '217 176 77',
  goldLightRgb: '236 208 138',
  nightRgb: '15 18 26',
  panelRgb: '36 39 54',
  stoneRgb: '28 31 43',
  parchRgb: '237 224 196',
  fadedRgb: '179 168 148',
  hiRgb: '255 255 255',
  loRgb: '0 0 0',
  shadowRgb: '0 0 0',
  staff: '#598ce6',
  valar: '#2eb3a3',
  grail: '#8561db',
  project: '#5fb8e8',
  proclaim: '#e8754f',
  king: '#d65a6f',
  steward: '#7fbf6a',
  council: '#b896e8',
};

const light: Palette = {
  light: true,
  flat: false,
  night: '#f3eee1',
  stone: '#e6dec8',
  panel: '#fffaf0',
  deep: '#fbf5e6',
  parch: '#2a2216',
  text2: '#2a2216',
  faded: '#5c5242',
  gold: '#7a570b',
  goldLight: '#5e430a',
  goldHi: '#8d6614',
  goldDim: '#b39555',
  goldDeep: '#5f440a',
  green: '#2f6b1f',
  danger: '#b3261e',
  onGold: '#fffaf0',
  btnTop: '#fdf6e6',
  btnBot: '#efe3c4',
  btnTopHover: '#fffaf0',
  btnBotHover: '#f4e9cc',
  action: '#7b3fb0',
  warn: '#9a4a08',
  overlay: 'rgba(60, 50, 30, 0.45)',
  cardEnd: 'rgba(255,250,240,.97)',
  cardFade: 'rgba(255,250,240,.55)',
  goldRgb: '138 101 22',
  goldLightRgb: '122 87 11',
  nightRgb: '243 238 225',
  panelRgb: '255 250 240',
  stoneRgb: '230 222 200',
  parchRgb: '42 34 22',
  fadedRgb: '92 82 66',
  hiRgb: '70 52 20',
  loRgb: '255 255 255',
  shadowRgb: '90 70 30',
  staff: '#2357b8',
  valar: '#0e7468',
  grail: '#6338c4',
  project: '#1d6a99',
  proclaim: '#b03d18',
  king: '#a82840',
  steward: '#2f6b1f',
  council: '#7340b8',
};

// The colours whose "...Rgb" twin follows them unless an override names the twin itself.
const TWINNED = ['gold', 'goldLight', 'night', 'panel', 'stone', 'parch', 'faded'] as const;

/** "#d9b04d" → "217 176 77"; three-digit colours are expanded. */
export function hexToRgbTriple(hex: string): string {
  const rgb = parseHex(hex);
  return rgb ? rgb.join(' ') : '0 0 0';
}

export function parseHex(colour: string): [number, number, number] | null {
  let digits = colour.trim().replace(/^#/, '');
  if (!/^[0-9a-f]+$/i.test(digits)) return null;
  if (digits.length === 3) digits = digits.split('').map((d) => d + d).join('');
  if (digits.length < 6) return null;
  digits = digits.slice(0, 6);
  return [0, 2, 4].map((i) => parseInt(digits.slice(i, i + 2), 16)) as [number, number, number];
}

type Overrides = Partial<Palette>;

function derive(base: Palette, overrides: Overrides): Palette {
  const palette: Palette = { ...base, ...overrides };
  for (const name of TWINNED) {
    const twin = `${name}Rgb` as keyof Palette;
    if (overrides[name] !== undefined && overrides[twin] === undefined) {
      (palette as unknown as Record<string, unknown>)[twin] = hexToRgbTriple(overrides[name] as string);
    }
  }
  return palette;
}

// One row per palette: night, stone, panel, deep, parch (= text2), faded, gold, goldLight,
// goldHi, goldDim, goldDeep, btnTop, btnBot, btnTopHover, btnBotHover.
function row(cells: string[]): Overrides {
  const [night, stone, panel, deep, parch, faded, gold, goldLight, goldHi, goldDim, goldDeep, btnTop, btnBot, btnTopHover, btnBotHover] =
    cells;
  return { night, stone, panel, deep, parch, text2: parch, faded, gold, goldLight, goldHi, goldDim, goldDeep, btnTop, btnBot, btnTopHover, btnBotHover };
}

const redbook = derive(light, {
  ...row(['#efe3c6', '#e2d2ab', '#f8eed6', '#f4e8cc', '#3b2614', '#644a2e', '#9b2318', '#7a1c12', '#b02a1d', '#c49a6c', '#6e140c', '#fbf2dc', '#ead8b0', '#fff7e6', '#efdfba']),
  green: '#3d6b22',
  danger: '#a3170f',
  onGold: '#fbf3df',
  overlay: 'rgba(60, 40, 20, 0.45)',
  cardEnd: 'rgba(248,238,214,.97)',
  cardFade: 'rgba(248,238,214,.55)',
  hiRgb: '80 50 20',
  loRgb: '255 250 235',
  shadowRgb: '90 60 30',
  action: '#6b3a8a',
  warn: '#8a4208',
});

const rivendell = derive(dark, {
  ...row(['#0b1226', '#141d38', '#17203d', '#121a33', '#e8ecf5', '#a9b3cc', '#c9d4ea', '#eef2fb', '#dde5f5', '#6c7aa0', '#aeb9d6', '#26314f', '#18213b', '#2e3a5c', '#1d2745']),
  green: '#9fd3b0',
  danger: '#ff9a8f',
  onGold: '#0b1226',
  overlay: 'rgba(3, 6, 16, 0.75)',
  cardEnd: 'rgba(8,12,28,.92)',
  cardFade: 'rgba(10,14,32,.35)',
  action: '#cbb8f5',
  warn: '#f0c080',
});

const khazad = derive(dark, {
  ...row(['#121212', '#1d1c1a', '#262523', '#1c1b19', '#e6e1d6', '#aca596', '#d4a73a', '#f0cf7a', '#e0b84e', '#7a5f22', '#b48c2c', '#3a3733', '#262421', '#45413c', '#2d2a27']),
  overlay: 'rgba(6, 5, 4, 0.75)',
  cardEnd: 'rgba(14,13,12,.92)',
  cardFade: 'rgba(18,17,16,.35)',
});

const winter = derive(dark, row(['#0d131c', '#18202c', '#212a38', '#18202c', '#e9eef4', '#aab6c4', '#a9cbe8', '#dceaf7', '#c2dbf0', '#5a7590', '#8fb3d3', '#2c3a4c', '#1c2633', '#34445a', '#212d3c']));
const spring = derive(dark, row(['#0e1510', '#18221a', '#212c25', '#18221a', '#eaf0e0', '#adb9a0', '#9fd07f', '#cfeab8', '#b4dc98', '#557a40', '#86b866', '#2f3d2c', '#1f281d', '#384a34', '#243022']));
const summer = derive(dark, row(['#15110b', '#211b12', '#2b241a', '#211b12', '#f2e8d2', '#bcae94', '#e8b04a', '#f5d48a', '#f0c468', '#8c6a2a', '#c9963a', '#463a26', '#2e261a', '#52442c', '#352c1e']));
const autumn = derive(dark, row(['#140f0c', '#201813', '#2a211c', '#201813', '#f0e2d0', '#bba894', '#e0954a', '#f2c08a', '#e8a964', '#8a5426', '#c47c36', '#45322a', '#2d211b', '#523b31', '#34261f']));

const contrast = derive(dark, {
  ...row(['#000000', '#000000', '#000000', '#000000', '#ffffff', '#e6e6e6', '#ffd400', '#ffffff', '#ffe34d', '#ffd400', '#ffd400', '#000000', '#000000', '#262626', '#262626']),
  flat: true,
  green: '#7dff7d',
  danger: '#ff8080',
  onGold: '#000000',
  overlay: 'rgba(0, 0, 0, 0.85)',
  cardEnd: '#000000',
  cardFade: '#000000',
  staff: '#8fb8ff',
  valar: '#5ff0e0',
  grail: '#d0b0ff',
  project: '#7fd4ff',
  proclaim: '#ffa080',
  king: '#ff8fa8',
  steward: '#9fef8f',
  council: '#dcb8ff',
  action: '#e0c8ff',
  warn: '#ffc070',
});

export const PALETTES: Readonly<Record<PaletteName, Readonly<Palette>>> = Object.freeze({
  dark,
  light,
  redbook,
  rivendell,
  khazad,
  winter,
  spring,
  summer,
  autumn,
  contrast,
});

export function isPaletteName(name: unknown): name is PaletteName {
  return typeof name === 'string' && Object.prototype.hasOwnProperty.call(PALETTES, name);
}

/** `goldLightRgb` → `--p-gold-light-rgb`. */
export function paletteVariableName(entry: string): string {
  return '--p-' + entry.replace(/[A-Z]/g, (c) => '-' + c.toLowerCase());
}

// The chat's kinds of speaker: their colours name small bold text on the panel, so each is made
// readable there (4.5:1) rather than taken as picked.
const SPEAKER_KINDS = new Set(['staff', 'valar', 'grail', 'project', 'proclaim', 'king', 'steward', 'council']);

/** Every entry but the two flags, as custom properties. */
export function paletteVariables(palette: Palette): [string, string][] {
  const out: [string, string][] = [];
  for (const [entry, value] of Object.entries(palette)) {
    if (entry === 'light' || entry === 'flat') continue;
    const shown = SPEAKER_KINDS.has(entry) ? readableAccent(String(value), palette.panel) : String(value);
    out.push([paletteVariableName(entry), shown]);
  }
  return out;
}

/** The settings' appearances, in the order Settings offers them. */
export const APPEARANCE_CHOICES = [
  { value: 'dark', label: 'Dark', suffix: ' (default)' },
  { value: 'light', label: 'Light' },
  { value: 'system', label: 'As my device', note: 'Dark or Light, as the device is set' },
  { value: 'redbook', label: 'The Red Book', note: 'parchment, ink and red rubrics' },
  { value: 'rivendell', label: 'Rivendell by starlight', note: 'night blue and silver' },
  { value: 'khazad', label: 'Khazad-dûm', note: 'carved stone and gold veins' },
  { value: 'seasons', label: "The realm's seasons", note: 'changes with the season in the realm' },
  { value: 'contrast', label: 'High contrast', note: 'black, white and yellow, larger text' },
] as const;

/**
 * Writes the palette onto the document root with the appearance's name, so the style sheet's
 * touches for it apply.
 */
export function applyPalette(name: PaletteName, root: HTMLElement = document.documentElement): void {
  const palette = PALETTES[name] ?? PALETTES.dark;
  const style = root.style;
  for (const [variable, value] of paletteVariables(palette)) style.setProperty(variable, value);
  root.setAttribute('data-appearance', isPaletteName(name) ? name : 'dark');
  if (palette.light) style.setProperty('color-scheme', 'light');
  else style.removeProperty('color-scheme');
}
