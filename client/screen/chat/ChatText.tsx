import { memo, useEffect, useMemo, useState, type ReactNode } from 'react';
import { plainWithLinks, type ChatNode } from './chat-links.ts';
import { chatTextParser, loadChatText, whenChatTextLoads } from './chat-text-loader.ts';

function draw(nodes: ChatNode[]): ReactNode[] {
  return nodes.map((n, i) => {
    if (typeof n === 'string') return n;
    switch (n.tag) {
      case 'br':
        return <br key={i} />;
      case 'a':
        // External links open through the host's opener (the page's link rule sees target).
        return n.href ? (
          <a key={i} href={n.href} target="_blank" rel="noopener noreferrer">
            {draw(n.children)}
          </a>
        ) : (
          <span key={i} className="chat-dead-link">
            {draw(n.children)}
          </span>
        );
      default: {
        const Tag = n.tag;
        return <Tag key={i}>{draw(n.children)}</Tag>;
      }
    }
  });
}

/** A chat text as its few allowed elements; parsed once for each text. */
export const ChatText = memo(function ChatText({ text, keepCode = false }: { text: string; keepCode?: boolean }) {
  const [parser, setParser] = useState(chatTextParser);
  useEffect(() => {
    if (parser) return undefined;
    const stop = whenChatTextLoads(() => setParser(chatTextParser));
    loadChatText().catch(() => undefined);
    return stop;
  }, [parser]);
  const nodes = useMemo(() => (parser ? parser.chatTextNodes(text, keepCode) : plainWithLinks(text)), [parser, text, keepCode]);
  return <>{draw(nodes)}</>;
});
