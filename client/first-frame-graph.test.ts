// A module reached only through a dynamic import is built into a script file of its own, fetched
// and run when that import runs. These modules are large and nothing on the first frame uses them:
// one static import from the start-up module would put them back in the start-up script, which
// the web view parses whole before the first frame.
import { existsSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';
import { describe, expect, it } from 'vitest';

const clientDir = dirname(fileURLToPath(import.meta.url));

/** Every module the start-up module reaches through value imports and re-exports. */
function staticGraph(entry: string): { files: Map<string, string>; packages: Map<string, string> } {
  const files = new Map<string, string>([[entry, '(start)']]);
  const packages = new Map<string, string>();
  const queue = [entry];
  while (queue.length > 0) {
    const file = queue.shift()!;
    const source = ts.createSourceFile(file, readFileSync(file, 'utf8'), ts.ScriptTarget.Latest, false);
    for (const statement of source.statements) {
      let specifier: ts.Expression | undefined;
      if (ts.isImportDeclaration(statement)) {
        if (statement.importClause?.isTypeOnly) continue;
        specifier = statement.moduleSpecifier;
      } else if (ts.isExportDeclaration(statement)) {
        if (statement.isTypeOnly) continue;
        specifier = statement.moduleSpecifier;
      }
      if (!specifier || !ts.isStringLiteral(specifier)) continue;
      const name = specifier.text;
      if (!name.startsWith('.')) {
        const pkg = name.startsWith('@') ? name.split('/').slice(0, 2).join('/') : name.split('/')[0];
        if (!packages.has(pkg)) packages.set(pkg, file);
        continue;
      }
      const target = resolve(dirname(file), name);
      if (!existsSync(target) || files.has(target)) continue;
      files.set(target, file);
      if (/\.tsx?$/.test(target)) queue.push(target);
    }
  }
  return { files, packages };
}

describe('what the first frame runs', () => {
  const { files, packages } = staticGraph(join(clientDir, 'main.tsx'));

  it.each(['@chakra-ui/react', '@emotion/react', 'framer-motion', 'micromark', 'decode-named-character-reference', '@fingerprintjs/fingerprintjs', 'uqr'])(
    'leaves the package %s to a dynamic import',
    (pkg) => {
      expect(packages.get(pkg), `${pkg} is imported by ${packages.get(pkg)}`).toBeUndefined();
    },
  );

  it.each(['screen/dialogs/DialogLayer.tsx', 'screen/chat/chat-text.ts'])('leaves %s to a dynamic import', (module) => {
    const file = join(clientDir, module);
    expect(files.get(file), `${module} is imported by ${files.get(file)}`).toBeUndefined();
  });

  it('follows the start-up module through its imports', () => {
    // A walk that found nothing would pass the cases above without checking anything.
    expect(files.has(join(clientDir, 'screen/PlayScreen.tsx'))).toBe(true);
    expect(files.has(join(clientDir, 'screen/chat/ChatText.tsx'))).toBe(true);
    expect(packages.has('react-dom')).toBe(true);
  });
});
