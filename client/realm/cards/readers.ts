// The story-card slice keeps the table, the forge and the death card as the realm's lines made
// them. These readers give the views records of the right shape or nothing: a field the realm
// sent wrong must not throw inside a view or print NaN.
import type { Chip, ForgeOffer, ForgePhase, PlayingCard, StoryCard, TableWithTalk } from '../../state/story/index.ts';

const isRecord = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);
const text = (v: unknown) => (typeof v === 'string' ? v : '');
const count = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
const optionalCount = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : undefined);
const SUITS = new Set(['s', 'h', 'd', 'c']);

function cards(v: unknown): PlayingCard[] {
  if (!Array.isArray(v)) return [];
  const out: PlayingCard[] = [];
  for (const c of v) {
    if (!isRecord(c)) continue;
    if (c.rank === 0 && c.suit === '?') out.push({ rank: 0, suit: '?' });
    else if (typeof c.rank === 'number' && Number.isInteger(c.rank) && c.rank >= 1 && c.rank <= 13 && SUITS.has(c.suit as string)) {
      out.push({ rank: c.rank, suit: c.suit as PlayingCard['suit'] });
    }
  }
  return out;
}

export function readChips(v: unknown): Chip[] {
  if (!Array.isArray(v)) return [];
  return v.filter(isRecord).map((c) => ({ tone: c.tone === 'good' || c.tone === 'bad' ? c.tone : 'info', text: text(c.text) }));
}

export function readTable(v: unknown): TableWithTalk | null {
  if (!isRecord(v)) return null;
  const phase = v.phase === 'wager' || v.phase === 'done' ? v.phase : 'play';
  return {
    you: cards(v.you),
    him: cards(v.him),
    yourTotal: count(v.yourTotal),
    hisTotal: optionalCount(v.hisTotal),
    wager: count(v.wager),
    purse: count(v.purse),
    phase,
    result: text(v.result),
    back: count(v.back),
    staff: v.staff === true,
    talk: text(v.talk),
  };
}

export function readForge(v: unknown): ForgeOffer | null {
  if (!isRecord(v)) return null;
  const phase: ForgePhase = v.phase === 'working' || v.phase === 'done' ? v.phase : 'offer';
  const pieces = (Array.isArray(v.pieces) ? v.pieces : []).filter(isRecord).map((p) => ({ piece: text(p.piece), now: count(p.now), after: count(p.after) }));
  return { pieces, phase, chips: readChips(v.chips) };
}

export function readDeath(v: unknown): StoryCard | null {
  if (!isRecord(v)) return null;
  return {
    id: count(v.id),
    kind: text(v.kind),
    emblem: text(v.emblem) || 'death',
    title: text(v.title),
    sub: text(v.sub),
    lines: Array.isArray(v.lines) ? v.lines.filter((l): l is string => typeof l === 'string') : [],
    chips: readChips(v.chips),
    extra: text(v.extra),
    done: v.done !== false,
    share: v.share === true,
    shared: v.shared === true,
  };
}
