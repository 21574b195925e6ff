import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import type { Plugin } from 'vite';

// The icon font's own style sheet names four font formats; the web view reads WOFF, so only
// that one is bundled (the table stays smaller and the start reads less).
const MODULE_ID = 'virtual:icon-font.css';
const RESOLVED_ID = '\0' + MODULE_ID.replace(/\.css$/, '') + '.css';

export function iconFont(): Plugin {
  const require = createRequire(import.meta.url);
  const packageDir = dirname(require.resolve('rpg-awesome/package.json'));
  return {
    name: 'talvane-icon-font',
    resolveId(id) {
      return id === MODULE_ID ? RESOLVED_ID : undefined;
    },
    load(id) {
      if (id !== RESOLVED_ID) return undefined;
      const css = readFileSync(join(packageDir, 'css/rpg-awesome.css'), 'utf8');
      const woff = join(packageDir, 'fonts/rpgawesome-webfont.woff');
      const fontFace = [
        '@font-face {',
        "  font-family: 'RPGAwesome';",
        `  src: url(${JSON.stringify(woff)}) format("woff");`,
        '  font-weight: normal;',
        '  font-style: normal;',
        '  font-display: block;',
        '}',
      ].join('\n');
      const withoutFace = css.replace(/@font-face\s*\{[^}]*\}/, fontFace);
      if (withoutFace === css) throw new Error('rpg-awesome: its @font-face rule was not found');
      return withoutFace;
    },
  };
}
