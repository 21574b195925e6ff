// Draws the application's emblem at the sizes desktops look for in the hicolor theme. The
// pictures are committed; run this again only to change the artwork:
//   tsx tools/make-desktop-icons.ts
import { mkdirSync, writeFileSync } from 'node:fs';
import { drawEmblem, encodePng } from './make-icons.ts';

export const HICOLOR_SIZES = [16, 24, 32, 48, 64, 128, 256, 512];

for (const size of HICOLOR_SIZES) {
  const folder = `packaging/icons/${size}x${size}`;
  mkdirSync(folder, { recursive: true });
  writeFileSync(`${folder}/com.talvane5.desktop.png`, encodePng(size, drawEmblem(size)));
}
