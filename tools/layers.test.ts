// The client's layers import downward only: screen → realm, accounts → screen/kit → state → link.
// Checked over the real source tree so a wrong import fails the build's tests, not a review.
import { readFileSync } from 'node:fs';
import { dirname, join, relative, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { listFiles } from './embed-assets.ts';

const root = fileURLToPath(new URL('..', import.meta.url));
const client = join(root, 'client');

type Layer = 'link' | 'state' | 'kit' | 'realm' | 'accounts' | 'screen' | 'main';

export function layerOf(file: string): Layer | undefined {
  const parts = relative(client, file).split(sep);
  if (parts.length === 1) return 'main'; // the composition module and its page-level helpers
  if (parts[0] === 'screen' && parts[1] === 'kit') return 'kit';
  return (['link', 'state', 'realm', 'accounts', 'screen'] as const).find((l) => l === parts[0]);
}

const allowed: Record<Layer, Layer[]> = {
  link: ['link'],
  state: ['state', 'link'],
  kit: ['kit', 'state', 'link'],
  realm: ['realm', 'kit', 'state', 'link'],
  accounts: ['accounts', 'kit', 'state', 'link'],
  screen: ['screen', 'realm', 'accounts', 'kit', 'state', 'link'],
  main: ['main', 'screen', 'realm', 'accounts', 'kit', 'state', 'link'],
};

export function importsOf(source: string): string[] {
  const specifiers: string[] = [];
  const pattern = /(?:^|[\s;])(?:import|export)\s+(?:type\s+)?(?:[^'";]*?\sfrom\s+)?['"]([^'"]+)['"]|import\(\s*['"]([^'"]+)['"]\s*\)/g;
  for (const match of source.matchAll(pattern)) specifiers.push(match[1] ?? match[2]);
  return specifiers;
}

export function violations(files: { path: string; source: string }[]): string[] {
  const found: string[] = [];
  for (const { path, source } of files) {
    const from = layerOf(path);
    if (!from) continue;
    for (const specifier of importsOf(source)) {
      if (!specifier.startsWith('.')) {
        if (from === 'link' && /^(react|react-dom|@reduxjs|react-redux|@chakra-ui|@emotion)/.test(specifier)) {
          found.push(`${relative(root, path)} imports ${specifier}: the link layer stays free of React and the store`);
        }
        continue;
      }
      const target = resolve(dirname(path), specifier);
      if (!target.startsWith(client + sep)) continue;
      const to = layerOf(target);
      if (to && !allowed[from].includes(to)) found.push(`${relative(root, path)} (${from}) imports ${specifier} (${to})`);
    }
  }
  return found;
}

describe('client layers', () => {
  it('finds an upward import in a fixture', () => {
    const fixture = [
      { path: join(client, 'link/x.ts'), source: "import { a } from '../state/index.ts';\nimport React from 'react';" },
      { path: join(client, 'state/y.ts'), source: "export { b } from '../link/index.ts';" },
      { path: join(client, 'screen/kit/z.tsx'), source: "const m = import('../Play.tsx');" },
    ];
    expect(violations(fixture)).toHaveLength(3);
  });

  it('holds for every client source file', () => {
    const files = listFiles(client)
      .filter((f) => /\.(ts|tsx)$/.test(f))
      .map((path) => ({ path, source: readFileSync(path, 'utf8') }));
    expect(violations(files)).toEqual([]);
  });
});
