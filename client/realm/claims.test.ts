import { describe, expect, it } from 'vitest';
import { chooseClaim, isTypedEncounterLive, typedEncounterEnd, wagerRange, type ClaimInput } from './claims.ts';

const NOW = 1_000_000;
const smoke = { mode: 'rings', round: 1, rounds: 3, target: 60, millis: 3000, at: NOW };
const riddle = { seconds: 60, at: NOW };
const table = { phase: 'play' };
const WAGER = 'How much will you wager? (10 to 2,500 gold)';

const base: ClaimInput = { question: 'What now?', table: undefined, encounterLive: false, openCard: undefined, cardsOn: true, smoke: undefined, riddle: undefined };

describe('the order of claims on a string question', () => {
  it.each<[string, Partial<ClaimInput>, ReturnType<typeof chooseClaim>]>([
    ['nothing running', {}, null],
    ['a wager while a table is up', { question: WAGER, table }, 'wager'],
    ['a table waiting for a stake, with no range in the question', { table: { phase: 'wager' } }, 'wager'],
    ['a table in play, asked something else', { table }, null],
    ['a wager with cards off', { question: WAGER, table, cardsOn: false }, null],
    ['a wager over everything else', { question: WAGER, table, encounterLive: true, openCard: 3, smoke, riddle }, 'wager'],
    ['a live typed encounter over an open card', { encounterLive: true, openCard: 3 }, 'encounter'],
    ['a live typed encounter over smoke and riddle', { encounterLive: true, smoke, riddle }, 'encounter'],
    ['an expired encounter with an open card', { encounterLive: false, openCard: 3 }, 'card'],
    ['an open card (id 0 counts)', { openCard: 0 }, 'card'],
    ['an open card with cards off', { openCard: 3, cardsOn: false }, null],
    ['an open card while smoke runs', { openCard: 3, smoke }, 'smoke'],
    ['an open card while a riddle runs', { openCard: 3, riddle }, 'riddle'],
    ['smoke before riddle', { smoke, riddle }, 'smoke'],
    ['a riddle alone, cards off', { riddle, cardsOn: false }, 'riddle'],
    ['smoke alone, cards off', { smoke, cardsOn: false }, 'smoke'],
  ])('%s', (_what, input, expected) => {
    expect(chooseClaim({ ...base, ...input })).toBe(expected);
  });
});

describe('a typed encounter is live through its seconds and 15 s of grace', () => {
  it.each<[string, unknown, number, boolean]>([
    ['an ent at its last grace moment', { kind: 'ent', seconds: 60, at: NOW }, NOW + 75_000, true],
    ['an ent one ms later', { kind: 'ent', seconds: 60, at: NOW }, NOW + 75_001, false],
    ['a lock of 90 s in its grace', { kind: 'lock', seconds: 90, at: NOW }, NOW + 104_000, true],
    ['a lock of 90 s past it', { kind: 'lock', seconds: 90, at: NOW }, NOW + 105_001, false],
    ['seconds absent count as 60', { kind: 'ent', at: NOW }, NOW + 75_000, true],
    ['seconds not a number count as 60', { kind: 'lock', seconds: 'x', at: NOW }, NOW + 75_001, false],
    ['a button encounter never', { kind: 'marsh', at: NOW }, NOW, false],
    ['a record without its time never', { kind: 'ent', seconds: 60 }, NOW, false],
    ['nothing', null, NOW, false],
  ])('%s', (_what, encounter, now, live) => {
    expect(isTypedEncounterLive(encounter, now)).toBe(live);
    expect(typedEncounterEnd(encounter) !== null && now <= typedEncounterEnd(encounter)!).toBe(live);
  });
});

describe('the stakes a wager question names', () => {
  it.each<[string, { min: number; max: number } | null]>([
    ['Wager? (10 to 25 gold)', { min: 10, max: 25 }],
    ['Wager? (1,000 to 12,500 gold)', { min: 1000, max: 12500 }],
    ['Wager? (10 to 25 silver)', null],
    ['Wager?', null],
    ['Wager? (50 to 10 gold)', null],
    ['Wager? (10 to 9999999999999999999 gold)', null],
  ])('%s', (question, range) => {
    expect(wagerRange(question)).toEqual(range);
  });
});
