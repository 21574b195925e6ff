// The Markdown parser is a large module the first frame never needs: it loads once the first
// frame is painted, or when the first chat text asks for it, whichever comes first. Until then
// a text is drawn plain, with its links, and drawn again once the parser is there.
import { afterFirstPaint } from '../../link/index.ts';

type ChatTextModule = typeof import('./chat-text.ts');

let parser: ChatTextModule | null = null;
let loading: Promise<ChatTextModule> | null = null;
const waiting = new Set<() => void>();

export function loadChatText(): Promise<ChatTextModule> {
  loading ??= import('./chat-text.ts').then(
    (module) => {
      parser = module;
      for (const listener of waiting) listener();
      waiting.clear();
      return module;
    },
    (error: unknown) => {
      // The parser is a file of its own: a failed fetch leaves the texts plain and lets the next
      // text that asks try again.
      loading = null;
      throw error;
    },
  );
  return loading;
}

/** The parser if it is loaded, else null. */
export function chatTextParser(): ChatTextModule | null {
  return parser;
}

/** Calls `listener` once when the parser arrives; returns the way to stop waiting. */
export function whenChatTextLoads(listener: () => void): () => void {
  if (parser) return () => undefined;
  waiting.add(listener);
  return () => void waiting.delete(listener);
}

/** Loads the parser after the first frame, so the first chat lines find it there. */
export function preloadChatText(): void {
  afterFirstPaint(() => void loadChatText().catch(() => undefined));
}
