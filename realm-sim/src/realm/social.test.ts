import { describe, expect, it } from 'vitest';
import { parseSheet, examinedName, isStaffSheet } from '../../../client/screen/character/sheet.ts';
import { BOTS, botSheet, chatBurst } from './social.ts';

describe('the realm company', () => {
  it('bots carry every class letter and client kind', () => {
    for (const letter of 'MFGDHXNI') expect(BOTS.some((b) => b.description[0] === letter), letter).toBe(true);
    expect(new Set(BOTS.map((b) => b.client))).toEqual(new Set(['web', 'ios', 'mac', 'desktop', 'java', 'electron']));
  });

  it("bots' sheets read back through the client's parser, one of them staff", () => {
    const names = BOTS.map((b) => b.name);
    for (const bot of BOTS) {
      const sheet = parseSheet(botSheet(bot.name)!);
      expect(examinedName(sheet.title, names)).toBe(bot.name);
      expect(sheet.fields.get('Gender')).toMatch(/^(Male|Female)$/);
      expect(sheet.fields.get('Poison')).toBe('0.25');
      expect(sheet.buffs.length).toBeGreaterThan(0);
      expect(sheet.unknown.map(([n]) => n)).toContain('Favourite Pie');
      expect(isStaffSheet(sheet)).toBe(bot.staff === true);
    }
    expect(botSheet('Nobody')).toBeUndefined();
  });

  it('a chat burst is the same for the same seed and differs for another', () => {
    const a = chatBurst(50, 7);
    expect(chatBurst(50, 7)).toEqual(a);
    expect(chatBurst(50, 8)).not.toEqual(a);
    for (const line of a) expect(line).toMatch(/^\(\d+\) - \w+: .+/);
  });
});
