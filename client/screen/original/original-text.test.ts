import { describe, expect, it } from 'vitest';
import { makeChatRecord, type CharacterState } from '../../state/index.ts';
import { CONTENT_WIDTH, fitPair, relicLetters, statusBox, statusNumber } from './status-box.ts';
import { originalChatLine } from './chat-lines.ts';
import { inlinePromptKind, type InlineRuleInput } from './inline-rule.ts';

const FULL: CharacterState = {
  name: 'Frodo',
  level: '12',
  energy: '40.9',
  maxEnergy: '50',
  strength: '7',
  maxStrength: '9',
  quickness: '3',
  maxQuickness: '4',
  mana: '1',
  maxMana: '2',
  gold: '1200',
  gems: '3',
  shield: '2',
  sword: '5',
  quicksilver: '0',
  amulets: '1',
  charms: '2',
  exp: '12345',
  location: 'Bree',
  x: '10',
  y: '-4',
};

describe('the original status box', () => {
  it('is seven lines of exactly 80 columns, ruled above and below, framed between', () => {
    for (const c of [{}, FULL, { ...FULL, name: 'N'.repeat(200), location: 'L'.repeat(200) }] as CharacterState[]) {
      const box = statusBox(c);
      expect(box).toHaveLength(7);
      for (const line of box) expect(line).toHaveLength(80);
      expect(box[0]).toBe(`+${'-'.repeat(78)}+`);
      expect(box[6]).toBe(box[0]);
      for (const line of box.slice(1, 6)) expect(line).toMatch(/^\| .{76} \|$/);
    }
  });

  it('writes each line as the old screen did', () => {
    const box = statusBox(FULL).map((line) => line.slice(2, 78).trimEnd());
    expect(box.slice(1, 6)).toEqual([
      `Name: Frodo${' '.repeat(76 - 11 - 9)}Level: 12`,
      'Energy:40/50  Strength:7/9  Speed:3/4',
      'Mana:1/2  Gold:1200  Gems:3  Shield:2  Sword:5',
      'Quicksilver:0  Amulets:1  Charms:2  Relics:-------',
      `Experience:12345${' '.repeat(76 - 16 - 13)}Bree (10, -4)`,
    ]);
  });

  it.each([
    ['no name and no level', {}, 'Name: Adventurer'],
    ['a blank level', { name: 'Sam', level: ' ' }, 'Name: Sam'],
  ])('with %s the first line has no right part', (_what, c, left) => {
    expect(statusBox(c as CharacterState)[1]).toBe(`| ${left.padEnd(76)} |`);
  });

  // The level must still end at column 78, and a blank must keep the name from touching it.
  it.each([
    ['80 characters', 80],
    ['exactly as long as its room', 76 - 9 - 6],
    ['one short of its room', 76 - 9 - 7],
  ])('a name of %s keeps one blank before the level, which ends at column 78', (_what, length) => {
    const name = 'N'.repeat(length);
    const line = statusBox({ name, level: 12 })[1];
    expect(line.slice(0, 80 - 2).endsWith('Level: 12')).toBe(true);
    expect(line.indexOf('Level: 12') + 'Level: 12'.length).toBe(78);
    expect(line.charAt(line.indexOf('Level: 12') - 1)).toBe(' ');
    expect(line.charAt(line.indexOf('Level: 12') - 2)).toBe('N');
  });

  it.each([
    ['a short pair', 'ab', 'cd', 10, 'ab      cd'],
    ['a left part filling its room', 'abcdefgh', 'cd', 10, 'abcdefg cd'],
    ['a left part beyond its room', 'abcdefghijkl', 'cd', 10, 'abcdefg cd'],
    ['a right part leaving one column', 'ab', 'xxxxxxxxx', 10, 'ab xxxxxxx'],
    ['a right part filling the line', 'ab', 'xxxxxxxxxx', 10, 'ab xxxxxxx'],
    ['no right part', 'abcdefghijkl', undefined, 10, 'abcdefghij'],
  ])('fits %s', (_what, left, right, width, expected) => {
    expect(fitPair(left, right, width)).toBe(expected);
    expect(fitPair(left, right, width)).toHaveLength(width);
  });

  it('fits to the box by default', () => {
    expect(fitPair('a', 'b')).toHaveLength(CONTENT_WIDTH);
  });

  it.each([
    ['a whole number', '12', '12'],
    ['a number', 7, '7'],
    ['decimals, rounded down', '40.9', '40'],
    ['a negative, rounded down', '-2.5', '-3'],
    ['not a number', 'lots', '0'],
    ['a blank', '  ', '0'],
    ['nothing', undefined, '0'],
    ['infinity', Infinity, '0'],
    ['a large number, without grouping', '1234567', '1234567'],
  ])('writes %s as %s', (_what, value, text) => {
    expect(statusNumber(value)).toBe(text);
  });

  it('shows a force field right after the energy, and no sign of a spent one', () => {
    expect(statusBox({ energy: '3', maxEnergy: '9', forceField: 25 })[2]).toContain('Energy:3/9(+25)  Strength:');
    expect(statusBox({ energy: '3', maxEnergy: '9', forceField: 0 })[2]).toContain('Energy:3/9  Strength:');
  });

  it.each([
    ['none', {}, '-------'],
    ['all seven', { cloak: 'Yes', blessing: '1', crown: 1, palantir: 'Yes', ring: 'Yes', virgin: 'Yes', staff: 'Yes' }, 'CBKPRVS'],
    ['some, with the words that do not count', { cloak: 'No', blessing: true, crown: 'Yes', palantir: '0', staff: 1 }, '--K---S'],
  ])('writes the relics carried: %s', (_what, c, letters) => {
    expect(relicLetters(c as CharacterState)).toBe(letters);
    expect(statusBox(c as CharacterState)[4]).toContain(`Relics:${letters}`);
  });
});

describe('original chat lines', () => {
  const players = new Set(['gandalf']);
  it.each([
    ['a speaker on a channel', '(1) - Frodo: hello', '(1) Frodo: hello'],
    ['a named player in the realm without a channel', 'Gandalf: fly', 'Gandalf: fly'],
    ['a staff announcement', '[Staff] Gandalf: hear me', 'Gandalf: hear me'],
    ['an emote, as its whole line', '*Frodo waves', '*Frodo waves'],
    ['a name that is not a player, as its whole line', 'Note: the gate closes', 'Note: the gate closes'],
    ['a plain line', 'The realm will restart soon', 'The realm will restart soon'],
  ])('writes %s', (_what, line, text) => {
    expect(originalChatLine(makeChatRecord(line, 1, '00:00'), players)).toBe(text);
  });
});

describe('which questions the original screen asks in its own lines', () => {
  const base: InlineRuleInput = { type: 'string', data: 'Say what?', setupUri: undefined, riddle: undefined, smoke: undefined, encounterLive: false };
  it.each([
    ['a string question', {}, 'string'],
    ['a string question of several lines', { data: ['Say', 'what?'] }, 'string'],
    ['the account name question', { data: 'What is the name of your account?' }, null],
    ['a string question during a riddle', { riddle: { seconds: 30, at: 1 } }, null],
    ['a string question during the smoke rings', { smoke: { mode: 'rings' } }, null],
    ['a string question during a typed encounter', { encounterLive: true }, null],
    ['a password question', { type: 'password' }, 'password'],
    ['a password question with a set-up address', { type: 'password', setupUri: 'otpauth://totp/x' }, null],
    ['a password question during a riddle', { type: 'password', riddle: { seconds: 30, at: 1 } }, 'password'],
    ['a player question', { type: 'player' }, 'player'],
    ['a coordinates question', { type: 'coordinates' }, 'coordinates'],
    ['an examine sheet', { type: 'examine' }, null],
    ['an error', { type: 'error' }, null],
    ['no dialog', { type: undefined }, null],
  ] as const)('%s', (_what, change, kind) => {
    expect(inlinePromptKind({ ...base, ...change })).toBe(kind);
  });
});
