// A card's title and body as the screens draw them, and the story flattened into plain lines
// for the styles that draw no cards.
import { readCardEntry, type StoryCard } from './card-record.ts';

export interface TitleAndBody {
  readonly title: string;
  readonly body: string[];
}

const FIRST_SENTENCE = /^(.*?[!.])\s+(["'\u201c\u2018\p{L}].*)$/su;

/**
 * The body is the card's lines that are not blank. A card without a title takes its first body
 * line as the title, or only that line's first sentence when more follows it.
 */
export function titleAndBody(card: Pick<StoryCard, 'title' | 'lines'>): TitleAndBody {
  const body = card.lines.filter((line) => line.trim() !== '');
  if (card.title !== '' || body.length === 0) return { title: card.title, body };
  const first = body[0].trim();
  const m = FIRST_SENTENCE.exec(first);
  if (m) return { title: m[1], body: [m[2], ...body.slice(1)] };
  return { title: first, body: body.slice(1) };
}

/** The plain lines of a card: title, subtitle, lines, extra note (not of a death) and chips. */
export function cardLines(card: StoryCard): string[] {
  const out: string[] = [];
  if (card.title) out.push(card.title);
  if (card.sub) out.push(card.sub);
  out.push(...card.lines);
  if (card.extra && card.kind !== 'death') out.push(card.extra);
  if (card.chips.length > 0) out.push(card.chips.map((chip) => chip.text).join(', '));
  return out;
}

/** The story with every card entry turned back into its plain lines. */
export function flattenStory(story: readonly string[]): string[] {
  const out: string[] = [];
  for (const entry of story) {
    const card = readCardEntry(entry);
    if (card) out.push(...cardLines(card));
    else out.push(entry);
  }
  return out;
}
