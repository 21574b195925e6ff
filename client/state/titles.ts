// The realm still writes the old title in its sheets; players know it by the new one.
// Whole words only, so a name such as "Bashars" keeps its letters.
const TITLE_PAIR = /(?<![\p{L}\p{N}_])Bashar General(?![\p{L}\p{N}_])/gu;
const TITLE_WORD = /(?<![\p{L}\p{N}_])Bashar(?![\p{L}\p{N}_])/gu;

export function replaceTitles(text: string): string {
  if (!text.includes('Bashar')) return text;
  return text.replace(TITLE_PAIR, 'Herald of the West').replace(TITLE_WORD, 'Herald');
}
