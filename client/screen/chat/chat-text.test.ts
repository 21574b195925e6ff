import { describe, expect, it } from 'vitest';
import fc from 'fast-check';
import { chatTextNodes, markdownAllowed, type ChatNode } from './chat-text.ts';

const ALLOWED = new Set(['strong', 'em', 'a', 'br']);

function walk(nodes: ChatNode[], visit: (n: Exclude<ChatNode, string>) => void) {
  for (const n of nodes) {
    if (typeof n === 'string') continue;
    visit(n);
    if ('children' in n) walk(n.children, visit);
  }
}
const textOf = (nodes: ChatNode[]): string =>
  nodes.map((n) => (typeof n === 'string' ? n : 'children' in n ? textOf(n.children) : '\n')).join('');

describe('the text of a chat line', () => {
  it.each<[string, string, ChatNode[]]>([
    ['emphasis and a link found in the text', 'see **this** at https://a.org/x_y. ok', ['see ', { tag: 'strong', children: ['this'] }, ' at ', { tag: 'a', href: 'https://a.org/x_y', children: ['https://a.org/x_y'] }, '. ok']],
    ['raw HTML as typed', 'a <img src=x onerror=alert(1)> b', ['a <img src=x onerror=alert(1)> b']],
    ['an unsafe address loses it', '[go](javascript:alert(1))', [{ tag: 'a', children: ['go'] }]],
    ['any case of https keeps it', '[go](HTTPS://a.b)', [{ tag: 'a', href: 'HTTPS://a.b', children: ['go'] }]],
    ['a heading is its text, an image is dropped', '# Hi ![x](http://a/b.png)', ['Hi ']],
    ['inline code is plain text', 'run `ls` now', ['run ls now']],
    ['a hard break', 'a\\\nb', ['a', { tag: 'br' }, 'b']],
    ['an address ending in a full stop', 'http://a.b/c.', [{ tag: 'a', href: 'http://a.b/c', children: ['http://a.b/c'] }, '.']],
  ])('%s', (_, text, nodes) => {
    expect(chatTextNodes(text)).toEqual(nodes);
  });

  it('keeps inline code where the style asks for it', () => {
    expect(chatTextNodes('run `ls`', true)).toEqual(['run ', { tag: 'code', children: ['ls'] }]);
  });

  it.each([
    ['long text', 'a'.repeat(1001), false],
    ['many delimiters', '*a'.repeat(65), false],
    ['an ordinary line', 'hello *there* _friend_', true],
  ])('parses Markdown only within the budget: %s', (_, text, allowed) => {
    expect(markdownAllowed(text)).toBe(allowed);
  });

  it('beyond the budget shows the text plain, links still working', () => {
    const text = `${'*'.repeat(600)}a${'*'.repeat(600)} https://x.org`;
    const nodes = chatTextNodes(text);
    expect(textOf(nodes)).toBe(text);
    expect(nodes[nodes.length - 1]).toEqual({ tag: 'a', href: 'https://x.org', children: ['https://x.org'] });
  });

  const piece = fc.constantFrom('*', '**', '_', '[', ']', '(', ')', '<', '>', '!', '&', '`', '\\', '#', '\n', ' ', 'a', 'javascript:', 'http://x.y', 'HTTPS://q', '<script>', '&amp;', '&#0;', '\0', '📜', '](', 'data:text/html,');
  const hostile = fc.array(piece, { maxLength: 200 }).map((p) => p.join(''));

  it('gives only allowed elements and web addresses for any input', () => {
    fc.assert(
      fc.property(hostile, (text) => {
        walk(chatTextNodes(text), (n) => {
          expect(ALLOWED.has(n.tag)).toBe(true);
          if (n.tag === 'a' && n.href !== undefined) expect(n.href).toMatch(/^https?:\/\//i);
        });
      }),
      { numRuns: 300 },
    );
  });

  it('takes no longer on hostile lines than a bounded multiple of an ordinary one', () => {
    const ordinary = 'Well met, friend! Did you see **the dragon** near https://talvane.example/map?x=1 _today_?'.repeat(5);
    const nasty = [
      `${'*'.repeat(2000)}a${'*'.repeat(2000)}`,
      '_*a'.repeat(330),
      '*_'.repeat(32) + 'x'.repeat(930),
      '*a_ '.repeat(16) + '['.repeat(16) + 'b'.repeat(900),
    ];
    const time = (text: string) => {
      const start = performance.now();
      for (let i = 0; i < 5; i++) chatTextNodes(text);
      return performance.now() - start;
    };
    time(ordinary);
    const base = Math.max(time(ordinary), 1);
    for (const text of nasty) expect(time(text)).toBeLessThan(base * 20);
  });
});
