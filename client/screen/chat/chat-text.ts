// The text of a chat line as elements: links found in the text, then CommonMark, keeping only
// paragraphs, links, emphasis and line breaks. Elements are built from the parser's events, never
// from an HTML string, so nothing a player types can become markup.
import { decodeNamedCharacterReference } from 'decode-named-character-reference';
import { parse, postprocess, preprocess } from 'micromark';
import { LINK, plainWithLinks, type ChatNode } from './chat-links.ts';

export { plainWithLinks, type ChatNode };

/**
 * The parser's time grows much faster than the text on delimiter-heavy input (thousands of
 * nested "*" take seconds), and one such line would freeze the client. Within these limits the
 * slowest random line measured took a couple of milliseconds; beyond them the text is shown
 * plain, with its links.
 */
export const MARKDOWN_MAX_LENGTH = 1000;
export const MARKDOWN_MAX_DELIMITERS = 64;
const DELIMITERS = /[*_[\]<>!&`\\]/g;

const SAFE_ADDRESS = /^https?:\/\//i;

export function markdownAllowed(text: string): boolean {
  if (text.length > MARKDOWN_MAX_LENGTH) return false;
  let count = 0;
  DELIMITERS.lastIndex = 0;
  while (DELIMITERS.exec(text) !== null) if (++count > MARKDOWN_MAX_DELIMITERS) return false;
  return true;
}

/** Every web address as a Markdown link to itself; its label escaped so it reads as typed. */
export function linkAddresses(text: string): string {
  return text.replace(LINK, (url, at: number) => {
    // An address the player already wrote as a link (its label, its destination, or an
    // autolink in angle brackets) stays as written.
    const before = text[at - 1];
    if (before === '<' || before === '[' || (before === '(' && text[at - 2] === ']')) return url;
    return `[${url.replace(/[\\`*_[\]<>!&]/g, '\\$&')}](<${url}>)`;
  });
}

function decodeReference(source: string): string {
  const body = source.slice(1, -1);
  if (body.startsWith('#')) {
    const hex = body[1] === 'x' || body[1] === 'X';
    const code = Number.parseInt(body.slice(hex ? 2 : 1), hex ? 16 : 10);
    // Numbers CommonMark refuses become the replacement character, as its renderer does.
    const bad = !Number.isFinite(code) || code === 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff);
    return bad ? '\uFFFD' : String.fromCodePoint(code);
  }
  const decoded = decodeNamedCharacterReference(body);
  return decoded === false ? source : decoded;
}

// Tokens whose whole source is shown as text, or dropped, without looking inside.
const SHOWN_AS_TYPED = new Set(['htmlText', 'htmlFlow']);
const DROPPED = new Set(['image', 'resource', 'reference', 'definition', 'thematicBreak']);
const TEXT = new Set(['data', 'characterEscapeValue', 'codeTextData', 'codeFlowValue']);

interface Frame {
  node: { children: ChatNode[] } | null;
  type: string;
}

/** CommonMark into the few elements a chat line may hold. */
export function markdownNodes(text: string, keepCode = false): ChatNode[] {
  const events = postprocess(parse().document().write(preprocess()(text, undefined, true)));
  const root: ChatNode[] = [];
  const stack: Frame[] = [];
  const target = () => {
    for (let i = stack.length - 1; i >= 0; i--) if (stack[i].node) return stack[i].node!.children;
    return root;
  };
  const pushText = (value: string) => {
    const into = target();
    const last = into[into.length - 1];
    if (typeof last === 'string') into[into.length - 1] = last + value;
    else into.push(value);
  };
  let skipUntil: unknown = null;
  let paragraphs = 0;
  let afterBreak = false;
  for (const [kind, token, context] of events) {
    if (skipUntil) {
      if (kind === 'exit' && token === skipUntil) skipUntil = null;
      continue;
    }
    const type = token.type as string;
    if (kind === 'enter' && type !== 'lineEnding') afterBreak = false;
    if (kind === 'enter') {
      if (SHOWN_AS_TYPED.has(type)) {
        pushText(context.sliceSerialize(token));
        skipUntil = token;
      } else if (DROPPED.has(type)) {
        skipUntil = token;
      } else if (type === 'characterReference') {
        pushText(decodeReference(context.sliceSerialize(token)));
        skipUntil = token;
      } else if (TEXT.has(type)) {
        pushText(context.sliceSerialize(token));
      } else if (type === 'lineEnding') {
        // The line ending after a hard break is the break itself.
        if (!afterBreak) pushText(' ');
      } else if (type === 'hardBreakEscape' || type === 'hardBreakTrailing') {
        target().push({ tag: 'br' });
        skipUntil = token;
        afterBreak = true;
        continue;
      } else if (type === 'strong' || type === 'emphasis' || (type === 'codeText' && keepCode)) {
        const node = { tag: type === 'strong' ? ('strong' as const) : type === 'emphasis' ? ('em' as const) : ('code' as const), children: [] };
        target().push(node);
        stack.push({ node, type });
      } else if (type === 'link') {
        const node: { tag: 'a'; href?: string; children: ChatNode[] } = { tag: 'a', children: [] };
        const href = destinationOf(events, token, context);
        if (href !== undefined && SAFE_ADDRESS.test(href)) node.href = href;
        target().push(node);
        stack.push({ node, type });
      } else if (type === 'autolink') {
        const source = context.sliceSerialize(token).slice(1, -1);
        target().push(SAFE_ADDRESS.test(source) ? { tag: 'a', href: source, children: [source] } : source);
        skipUntil = token;
      } else if (type === 'paragraph' || type === 'atxHeadingText' || type === 'setextHeadingText' || type === 'codeFlowValue') {
        // Paragraphs are drawn inline, one after the other.
        if (paragraphs++ > 0) pushText(' ');
        stack.push({ node: null, type });
      }
    } else if (stack.length > 0 && stack[stack.length - 1].type === type) {
      stack.pop();
    }
  }
  return root;
}

type Events = ReturnType<typeof postprocess>;

// The link's address is inside its resource, which comes after the label in the events.
function destinationOf(events: Events, link: Events[number][1], context: Events[number][2]): string | undefined {
  let inside = false;
  for (const [kind, token] of events) {
    if (token === link) {
      if (kind === 'exit') return undefined;
      inside = true;
      continue;
    }
    if (inside && kind === 'enter' && token.type === 'resourceDestinationString') {
      return context.sliceSerialize(token).replace(/\\([!-/:-@[-`{-~])/g, '$1').replace(/&(#[xX]?[0-9a-fA-F]+|[A-Za-z0-9]+);/g, (m) => decodeReference(m));
    }
  }
  return undefined;
}

/** The elements of one chat text, parsed once per record by its caller. */
export function chatTextNodes(text: string, keepCode = false): ChatNode[] {
  if (typeof text !== 'string' || text === '') return [];
  if (!markdownAllowed(text)) return plainWithLinks(text);
  return markdownNodes(linkAddresses(text), keepCode);
}
