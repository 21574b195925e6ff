// Markdown to elements for the compiled-in change history. The elements are built from the
// parser's events, never from HTML text, so nothing in the text can become markup.
import { parse, postprocess, preprocess } from 'micromark';
import { createElement, type ReactNode } from 'react';

interface Open {
  tag: string;
  children: ReactNode[];
}

const BLOCKS: Readonly<Record<string, string>> = {
  paragraph: 'p',
  listUnordered: 'ul',
  listOrdered: 'ol',
  strong: 'strong',
  emphasis: 'em',
  codeText: 'code',
  blockQuote: 'blockquote',
};

const TEXT = new Set(['data', 'characterEscapeValue', 'characterReferenceValue', 'codeTextData', 'codeFlowValue']);

// Long or hostile input makes the parser's time grow much faster than the text; the history is
// our own and short, so anything past this is cut rather than parsed.
export const MARKDOWN_LIMIT = 64 * 1024;

export function markdownElements(source: string): ReactNode[] {
  const text = source.length > MARKDOWN_LIMIT ? source.slice(0, MARKDOWN_LIMIT) : source;
  const events = postprocess(parse().document().write(preprocess()(text, undefined, true)));
  const root: Open = { tag: '', children: [] };
  const stack: Open[] = [root];
  let key = 0;
  const top = () => stack[stack.length - 1];
  const close = () => {
    const open = stack.pop()!;
    top().children.push(createElement(open.tag, { key: key++ }, ...open.children));
  };
  let headingLevel = 0;
  let inHeading = false;

  for (const [kind, token, context] of events) {
    const type = token.type as string;
    if (kind === 'enter') {
      if (type === 'atxHeading') {
        inHeading = true;
        headingLevel = 0;
      } else if (type === 'atxHeadingSequence' && inHeading && headingLevel === 0) {
        headingLevel = context.sliceSerialize(token).length;
      } else if (type === 'atxHeadingText') {
        stack.push({ tag: `h${Math.min(6, Math.max(1, headingLevel))}`, children: [] });
      } else if (type === 'listItemPrefix') {
        // Items have no token of their own: a prefix starts the next one.
        if (top().tag === 'li') close();
        stack.push({ tag: 'li', children: [] });
      } else if (BLOCKS[type]) {
        stack.push({ tag: BLOCKS[type], children: [] });
      } else if (TEXT.has(type)) {
        top().children.push(context.sliceSerialize(token));
      } else if (type === 'lineEnding' && stack.length > 1 && top().tag !== 'ul' && top().tag !== 'ol') {
        top().children.push(' ');
      }
    } else {
      if (type === 'atxHeading') inHeading = false;
      else if (type === 'atxHeadingText') close();
      else if (type === 'listUnordered' || type === 'listOrdered') {
        if (top().tag === 'li') close();
        close();
      } else if (BLOCKS[type]) close();
    }
  }
  return root.children;
}
