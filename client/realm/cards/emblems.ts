// The emblems' colours: a light accent and a very dark glow of the same hue. Realm text picks
// the emblem, so anything outside this table is drawn as a chest and never becomes a class.
import { adaptAccentPair, readableOnPanel, type AccentPair } from '../../screen/kit/readable-accent.ts';
import type { Palette } from '../../screen/kit/palettes.ts';

const pair = (accent: string, glow: string): AccentPair => ({ accent, glow });

export const EMBLEM_COLOURS: Readonly<Record<string, AccentPair>> = Object.freeze({
  monster: pair('#f08a6e', '#2c1212'),
  victory: pair('#ecd07a', '#262410'),
  treasure: pair('#e8c870', '#241e0c'),
  death: pair('#b8bccb', '#22242a'),
  memorial: pair('#c8c4d8', '#1c1a24'),
  brandir: pair('#e0a878', '#261810'),
  guru: pair('#c8b0f0', '#1c1428'),
  medic: pair('#a8e0b0', '#10241a'),
  tax: pair('#d8c890', '#221e10'),
  grinch: pair('#a8d878', '#16240c'),
  badge: pair('#f0d890', '#262010'),
  village: pair('#d8c0a0', '#221a12'),
  smithy: pair('#f0a060', '#2a140a'),
  mine: pair('#c0b098', '#1e1a14'),
  plague: pair('#c8d878', '#1a200c'),
  holiday: pair('#f0b0c8', '#2a1420'),
  wumpus: pair('#d0a070', '#24180e'),
  lava: pair('#ff8a50', '#2e0e06'),
  club: pair('#d8b088', '#241a10'),
  tree: pair('#98d088', '#10200c'),
  wizard: pair('#a8b8f8', '#121830'),
  leaf: pair('#a8e088', '#122010'),
  serpent: pair('#98d8a8', '#0c2016'),
  lantern: pair('#f8d888', '#282010'),
  gandalf: pair('#e0e4f0', '#1a1c24'),
  star: pair('#f8e8a0', '#262212'),
  orb: pair('#a0c0f0', '#0e1628'),
  silmaril: pair('#c8f0ff', '#0c1828'),
  onering: pair('#f0c860', '#120e06'),
  ring: pair('#f0d070', '#221a08'),
  tablet: pair('#c8c0a8', '#1e1c16'),
  herb: pair('#a0d890', '#10200e'),
  berries: pair('#e090b8', '#261020'),
  bolt: pair('#f8e070', '#262008'),
  scroll: pair('#e8d8a8', '#241f12'),
  vial: pair('#90d8e8', '#0c2026'),
  amulet: pair('#e0b8f0', '#201428'),
  charm: pair('#f0b8d8', '#261422'),
  curse: pair('#c890e0', '#1e0c26'),
  gem: pair('#88e8d8', '#0a2420'),
  coins: pair('#f0d070', '#241c08'),
  chest: pair('#d8b878', '#241c10'),
  boss: pair('#ff6a4a', '#340c08'),
  fight: pair('#f09880', '#2a1210'),
  flight: pair('#b0c8e0', '#141c26'),
  trove: pair('#f0c878', '#261c0a'),
  staff: pair('#d8c0f8', '#1a1428'),
  grail: pair('#f8e0a0', '#282010'),
  crown: pair('#ffd060', '#2a1e04'),
  steward: pair('#c8d0e0', '#181c24'),
  knight: pair('#c0d0e8', '#141a24'),
  void: pair('#a898c8', '#0e0a16'),
  elffriend: pair('#b8e8c0', '#0e2014'),
  map: pair('#e0c898', '#221c10'),
  door: pair('#d0b090', '#221810'),
  ship: pair('#a8d0f0', '#0e1a26'),
  clock: pair('#d8d0b8', '#1e1c16'),
  sword: pair('#d0d8e8', '#181c24'),
  shield: pair('#b8c8e0', '#141a24'),
  quicksilver: pair('#d0e0f0', '#161c24'),
  boots: pair('#d0b898', '#201a12'),
  virgin: pair('#f8e0f0', '#261a24'),
  blessing: pair('#f8f0c0', '#262412'),
  token: pair('#e8d098', '#241e10'),
  unicorn: pair('#f0e8ff', '#1c1630'),
  hoard: pair('#ffd870', '#2a1e06'),
  doom: pair('#ff7a30', '#3a0c04'),
  post: pair('#d8c8a8', '#201c14'),
  inn: pair('#e8b880', '#24180c'),
  rumour: pair('#c8c8d8', '#1a1a22'),
  bed: pair('#c0c8e8', '#141824'),
  contract: pair('#e0d0a0', '#221e10'),
  tasks: pair('#d0d8a8', '#1c2012'),
  walls: pair('#c8bca8', '#1e1a14'),
  wave: pair('#88c8f0', '#0a1826'),
  held: pair('#d89890', '#261210'),
});

export const EMBLEMS: readonly string[] = Object.keys(EMBLEM_COLOURS);

export function isKnownEmblem(emblem: unknown): emblem is string {
  return typeof emblem === 'string' && Object.prototype.hasOwnProperty.call(EMBLEM_COLOURS, emblem);
}

/** The emblem a card is drawn with: its own when known, else the chest. */
export function knownEmblem(emblem: unknown): string {
  return isKnownEmblem(emblem) ? emblem : 'chest';
}

/** The emblem's colours on the palette in use. */
export function emblemColours(emblem: unknown, palette: Pick<Palette, 'flat' | 'light' | 'panel'>): AccentPair {
  return adaptAccentPair(EMBLEM_COLOURS[knownEmblem(emblem)], palette);
}

/** A chip's or a line mark's colour on the palette in use. */
export function markColour(colour: string, palette: Pick<Palette, 'light' | 'panel'>): string {
  return readableOnPanel(colour, palette);
}
