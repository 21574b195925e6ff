import { describe, expect, it } from 'vitest';
import { describePlayer } from './player-description.ts';
import { replaceTitles } from './titles.ts';

describe('player descriptions', () => {
  it.each([
    ['class, wizardry, rank and channel', 'MWK Gandalf-3', 'Wizard · King · Magic-User', 3],
    ['without a space the letters run to the end', 'MWK-3', 'Wizard · King · Magic-User', 3],
    ['the first wizardry title wins', 'MAWD x', 'Blue Wizard · Magic-User', null],
    ['the first rank wins, in table order', 'FEQK x', 'King · Fighter', null],
    ['honours in table order, H or B once', 'EOBHIT x', 'Herald of the West · Istar · Warden · Heir of Andúnië · Elf', null],
    ['every honour', 'DHITLMPRUGO', [
      'Herald of the West', 'Istar', 'Warden', 'Loremaster', 'Mariner', 'Captain of Cair Andros',
      'Lord of Tolfalas', 'Warden of the Sea of Rhun', 'Warden of the Western Isles', 'Heir of Andúnië', 'Dwarf',
    ].join(' · '), null],
    ['letters after the space are the name', 'F Kíli-12', 'Fighter', 12],
    ['an unknown class letter is left out', 'ZN x', 'Knight', null],
    ['the sim description', 'FTN Thalion the Wight-bane-1', 'Warden · Knight · Fighter', 1],
    ['an empty description', '', '', null],
  ])('%s: %j', (_name, info, summary, channel) => {
    const d = describePlayer(info);
    expect(d.summary).toBe(summary);
    expect(d.channel).toBe(channel);
  });

  it('gives the parts as well as the line', () => {
    expect(describePlayer('MWGK Saruman-3')).toEqual({
      classLetter: 'M',
      className: 'Magic-User',
      wizardry: 'Wizard',
      honours: ['Warden of the Western Isles'],
      rank: 'King',
      channel: 3,
      summary: 'Wizard · Warden of the Western Isles · King · Magic-User',
    });
  });
});

describe('title replacement', () => {
  it.each([
    ['Bashar General Aragorn', 'Herald of the West Aragorn'],
    ['Bashar Ori', 'Herald Ori'],
    ['Bashars of Dale', 'Bashars of Dale'],
    ['The Bashar General and the Bashar', 'The Herald of the West and the Herald'],
    ['Bashar Generally', 'Herald Generally'],
    ['ÉBashar', 'ÉBashar'],
    ['(Bashar)', '(Herald)'],
    ['Bashar_General', 'Bashar_General'],
    ['no title here', 'no title here'],
  ])('%j → %j', (before, after) => {
    expect(replaceTitles(before)).toBe(after);
  });
});
