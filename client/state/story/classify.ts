// How a card and its lines are read for drawing: the class of a fight line, the emblem of a
// card, and whether a card is notable enough to be drawn large.
import type { StoryCard } from './card-record.ts';

export type LineClass = 'hurt' | 'hit' | 'spell' | 'skill' | 'miss' | 'status' | 'plain';

const LINE_CLASSES: readonly (readonly [LineClass, RegExp])[] = [
  ['hurt', /\b(hit|hits) you\b|bit and poisoned you|bitten and poisoned you|stung you|punches through/i],
  ['hit', /^You hit .+ for [\d,.]+|takes [\d,.]+ \w* ?damage|holy water killed|Your blow finds/i],
  [
    'spell',
    /Magic Bolt|incantation|force (field|shield)|Transport|transform|paralyz|haste|increase might|all or nothing|enough mana|cast that spell|spell/i,
  ],
  ['skill', /Secret Fire|the Voice|Staff of Curunir|special skill|work a wonder|scry|throw/i],
  ['miss', /You blew it|\bmiss(es|ed)?\b|mess up|backfired|cannot strike back/i],
  ['status', /poison|blind|You feel ill|withering|slow down|stole your|ring vanishes/i],
];

/** The class of a line on a fight card: the first whose pattern matches anywhere in it. */
export function classifyLine(line: string): LineClass {
  for (const [cls, pattern] of LINE_CLASSES) if (pattern.test(line)) return cls;
  return 'plain';
}

/**
 * "found and equipped .*strength\)" and its kin, without the pattern: ".*" after a phrase that
 * may occur many times costs a pass over the rest of the text for every occurrence. The first
 * occurrence leaves the longest rest, so it alone decides.
 */
function equipped(ending: string): { test(text: string): boolean } {
  return {
    test(text) {
      const lower = text.toLowerCase();
      const at = lower.indexOf('found and equipped ');
      return at >= 0 && lower.indexOf(ending, at + 'found and equipped '.length) >= 0;
    },
  };
}

const EMBLEM_PATTERNS: readonly (readonly [{ test(text: string): boolean }, string])[] = [
  [/one ring/i, 'onering'],
  [/hoard of/i, 'hoard'],
  [/unicorn/i, 'unicorn'],
  [/golden crown|\bcrowns?\b/i, 'crown'],
  [/found a staff/i, 'steward'],
  [/virgin/i, 'virgin'],
  [/blessing/i, 'blessing'],
  [equipped('strength)'), 'sword'],
  [equipped('shield)'), 'shield'],
  [equipped('speed)'), 'boots'],
  [/sword/i, 'sword'],
  [/\bshield\b|buckler/i, 'shield'],
  [/quicksilver/i, 'quicksilver'],
  [/grailing tokens?|\btokens?\b/i, 'token'],
  [/silmaril/i, 'silmaril'],
  [/gandalf/i, 'gandalf'],
  [/hercules/i, 'club'],
  [/treebeard/i, 'tree'],
  [/merlyn/i, 'wizard'],
  [/elrond/i, 'leaf'],
  [/aes sedai/i, 'serpent'],
  [/hermit/i, 'lantern'],
  [/valar/i, 'star'],
  [/palantir/i, 'orb'],
  [/ring of power|a ring\b/i, 'ring'],
  [/tablet/i, 'tablet'],
  [/athelas/i, 'herb'],
  [/smurf/i, 'berries'],
  [/power booster/i, 'bolt'],
  [/scroll/i, 'scroll'],
  [/holy water/i, 'vial'],
  [/amulet/i, 'amulet'],
  [/charm/i, 'charm'],
  [/lava|volcano/i, 'lava'],
  [/cursed|coal|laxative/i, 'curse'],
  [/grinch/i, 'grinch'],
  [/police/i, 'badge'],
  [/gems?\b/i, 'gem'],
  [/gold/i, 'coins'],
];

/** The emblem of a card from the server's emblem, its title and its first body line. */
export function chooseEmblem(emblem: string, title: string, firstLine = ''): string {
  const text = `${title} ${firstLine}`;
  if (emblem === 'tax') return /grinch/i.test(text) ? 'grinch' : /police/i.test(text) ? 'badge' : 'tax';
  if (emblem !== '' && emblem !== 'find') return emblem;
  for (const [pattern, name] of EMBLEM_PATTERNS) if (pattern.test(text)) return name;
  return 'chest';
}

/** A card's emblem, read from the card itself. */
export function cardEmblem(card: Pick<StoryCard, 'emblem' | 'title' | 'lines'>): string {
  return chooseEmblem(card.emblem, card.title, card.lines[0] ?? '');
}

const NOTABLE_EMBLEMS: ReadonlySet<string> = new Set([
  'brandir',
  'onering',
  'silmaril',
  'gandalf',
  'boss',
  'grail',
  'elffriend',
  'door',
  'map',
  'doom',
  'hoard',
  'crown',
  'unicorn',
  'memorial',
]);

const NOTABLE_LEVELS: ReadonlySet<number> = new Set([100, 500, 1000, 2500, 5000, 7500, 9999]);
const LEVEL_CHIP = /^Level ([\d,]+)!$/;

/** Whether a card is drawn large: a rare find, a great foe, or a milestone level. */
export function isNotable(card: Pick<StoryCard, 'kind' | 'emblem' | 'title' | 'lines' | 'chips'>): boolean {
  if (card.kind === 'fight' || card.kind === 'flight') return false;
  if (NOTABLE_EMBLEMS.has(cardEmblem(card))) return true;
  return card.chips.some((chip) => {
    const m = LEVEL_CHIP.exec(chip.text);
    return m !== null && NOTABLE_LEVELS.has(Number(m[1].replace(/,/g, '')));
  });
}
