// What a chat text is drawn as before the Markdown parser is there, and for lines too costly to
// parse: plain text with its web addresses as links.

export type ChatNode =
  | string
  | { tag: 'strong' | 'em' | 'code'; children: ChatNode[] }
  | { tag: 'a'; href?: string; children: ChatNode[] }
  | { tag: 'br' };

export const LINK = /https?:\/\/[\p{L}\p{N}\-+&@#/%?=~_|!:,.;]*[\p{L}\p{N}\-+&@#/%=~_|]/giu;

/** Plain text with its web addresses as links: the road for lines too costly to parse. */
export function plainWithLinks(text: string): ChatNode[] {
  const out: ChatNode[] = [];
  let last = 0;
  for (const m of text.matchAll(LINK)) {
    if (m.index > last) out.push(text.slice(last, m.index));
    out.push({ tag: 'a', href: m[0], children: [m[0]] });
    last = m.index + m[0].length;
  }
  if (last < text.length) out.push(text.slice(last));
  return out;
}
