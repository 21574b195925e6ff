import { describe, expect, it } from 'vitest';
import { addPlayer, clearCharacter, removePlayer, setPlayerClient, updateCharacter } from '../actions.ts';
import { characterReducer, initialCharacter } from './character.ts';
import { initialPlayers, playersReducer, type PlayersState } from './players.ts';
import { initialRealmClock, initialRealmGoal, initialSeason, realmClockReducer, realmGoalReducer, seasonReducer } from './realm.ts';
import { initialSignposts, signpostsReducer } from './signposts.ts';
import { initialStoryCard, storyCardReducer } from './story-card.ts';

describe('character', () => {
  const inRealm = { name: 'Thalion', realm: 3, realmName: 'Rhûn', gold: '340' };

  it.each([
    ['another name drops the realm', { name: 'Mirel' }, { name: 'Mirel', gold: '340' }],
    ['the same name keeps it', { name: 'Thalion', gold: '365' }, { ...inRealm, gold: '365' }],
    ['no name keeps it', { gold: '1' }, { ...inRealm, gold: '1' }],
    ['a new realm with a new name is kept', { name: 'Mirel', realm: 1, realmName: 'Dale' }, { name: 'Mirel', gold: '340', realm: 1, realmName: 'Dale' }],
  ])('UPDATE_CHARACTER: %s', (_name, data, expected) => {
    expect(characterReducer(inRealm, updateCharacter(data))).toEqual(expected);
    expect(inRealm).toEqual({ name: 'Thalion', realm: 3, realmName: 'Rhûn', gold: '340' });
  });

  it('keeps the record when an update changes nothing', () => {
    const state = characterReducer(initialCharacter, updateCharacter({ gold: '5' }));
    expect(characterReducer(state, updateCharacter({ gold: '5' }))).toBe(state);
    expect(characterReducer(state, { type: 'UPDATE_CHARACTER', data: 'gold' })).toBe(state);
  });

  it('CLEAR_CHARACTER empties the record', () => {
    expect(characterReducer(inRealm, clearCharacter())).toEqual({});
  });
});

describe('players', () => {
  const two: PlayersState = [
    { name: 'Ori', info: 'D' },
    { name: 'Ori', info: 'DK' },
  ];

  it.each([
    ['adds at the end', two, addPlayer('Nori', 'F'), [...two, { name: 'Nori', info: 'F' }]],
    ['removes only the first namesake', two, removePlayer('Ori'), [{ name: 'Ori', info: 'DK' }]],
    ['sets the client on the last namesake', two, setPlayerClient('Ori', 'desktop'), [two[0], { name: 'Ori', info: 'DK', client: 'desktop' }]],
  ])('%s', (_name, before, action, expected) => {
    expect(playersReducer(before, action)).toEqual(expected);
  });

  it.each([
    ['an empty name', addPlayer('', 'F')],
    ['removing someone absent', removePlayer('Dori')],
    ['a client for someone absent', setPlayerClient('Dori', 'web')],
  ])('%s leaves the list as it was', (_name, action) => {
    expect(playersReducer(two, action)).toBe(two);
  });

  it('drops nameless entries already in the list when one is added', () => {
    const withBlank: PlayersState = [{ name: '', info: '' }, ...two];
    expect(playersReducer(withBlank, addPlayer('Nori', 'F')).map((p) => p.name)).toEqual(['Ori', 'Ori', 'Nori']);
  });

  it('CLEAR_PLAYERS', () => {
    expect(playersReducer(two, { type: 'CLEAR_PLAYERS' })).toEqual([]);
    expect(playersReducer(initialPlayers, { type: 'CLEAR_PLAYERS' })).toBe(initialPlayers);
  });
});

describe('realm clock, goal and season', () => {
  it('merges clock data and resets it', () => {
    const a = realmClockReducer(initialRealmClock, { type: 'UPDATE_REALM_CLOCK', data: { minute: 10, night: false } });
    const b = realmClockReducer(a, { type: 'UPDATE_REALM_CLOCK', data: { night: true, season: 'winter' } });
    expect(b).toEqual({ minute: 10, night: true, season: 'winter' });
    expect(realmClockReducer(b, { type: 'RESET_REALM_CLOCK' })).toEqual({});
  });

  it('replaces the goal record', () => {
    const a = realmGoalReducer(initialRealmGoal, { type: 'UPDATE_REALM_GOAL', data: { progress: 1, target: 9 } });
    expect(realmGoalReducer(a, { type: 'UPDATE_REALM_GOAL', data: { progress: 2 } })).toEqual({ progress: 2 });
  });

  const rain = { name: 'rain', strength: 0.7, spec: { drops: [1, 2] } };
  it.each([
    ['the same weather', { ...rain, spec: { drops: [1, 2] } }, false],
    ['another strength', { ...rain, strength: 0.8 }, true],
    ['another spec', { ...rain, spec: { drops: [2, 1] } }, true],
    ['another name', { ...rain, name: 'snow' }, true],
    ['no spec where there was one', { name: 'rain', strength: 0.7 }, true],
  ])('SET_WEATHER with %s', (_name, weather, changes) => {
    const before = seasonReducer(initialSeason, { type: 'SET_WEATHER', weather: rain });
    const after = seasonReducer(before, { type: 'SET_WEATHER', weather });
    expect(after === before).toBe(!changes);
    if (changes) expect(after.weather).toEqual(weather);
  });

  it('keeps the same weather without a spec', () => {
    const plain = seasonReducer(initialSeason, { type: 'SET_WEATHER', weather: { name: 'rain', strength: 0.7 } });
    expect(seasonReducer(plain, { type: 'SET_WEATHER', weather: { name: 'rain', strength: 0.7 } })).toBe(plain);
    expect(seasonReducer(initialSeason, { type: 'SET_WEATHER', weather: { name: 'none', strength: 0.6 } })).toBe(initialSeason);
  });

  it.each([
    ['SET_WEATHER', { type: 'SET_WEATHER' }],
    ['PLAY_FX', { type: 'PLAY_FX' }],
  ])('%s without its field changes nothing', (_name, action) => {
    expect(seasonReducer(initialSeason, action)).toBe(initialSeason);
  });

  it('PLAY_FX replaces the effect and starts from none', () => {
    expect(initialSeason).toEqual({ weather: { name: 'none', strength: 0.6 }, fx: null });
    expect(seasonReducer(initialSeason, { type: 'PLAY_FX', fx: { kind: 'flash' } }).fx).toEqual({ kind: 'flash' });
  });
});

describe('signposts and story card', () => {
  it('SIGN_ADD replaces a sign with the same id and appends; SIGN_REMOVE removes it', () => {
    const sign = (id: number, text: string) => ({ id, x: 1, y: 2, author: 'Bilbo', text });
    let s = signpostsReducer(initialSignposts, { type: 'SIGN_ADD', sign: sign(7, 'a') });
    s = signpostsReducer(s, { type: 'SIGN_ADD', sign: sign(8, 'b') });
    s = signpostsReducer(s, { type: 'SIGN_ADD', sign: sign(7, 'c') });
    expect(s.map((x) => x.text)).toEqual(['b', 'c']);
    expect(signpostsReducer(s, { type: 'SIGN_REMOVE', id: 8 }).map((x) => x.id)).toEqual([7]);
    expect(signpostsReducer(s, { type: 'SIGN_REMOVE', id: 9 })).toBe(s);
  });

  it.each([
    ['STORY_CARD_OPEN', { type: 'STORY_CARD_OPEN', id: 4 }, { openId: 4 }],
    ['STORY_CARD_DEATH', { type: 'STORY_CARD_DEATH', card: { by: 'orc' } }, { death: { by: 'orc' } }],
    ['STORY_BJ', { type: 'STORY_BJ', bj: { you: 17 } }, { bj: { you: 17 } }],
    ['STORY_FORGE', { type: 'STORY_FORGE', forge: { items: [] } }, { forge: { items: [] } }],
  ])('%s sets its field', (_name, action, expected) => {
    expect(storyCardReducer(initialStoryCard, action)).toEqual(expected);
  });

  it('STORY_CARD_OPEN without an id closes the card', () => {
    const open = storyCardReducer(initialStoryCard, { type: 'STORY_CARD_OPEN', id: 4 });
    expect(storyCardReducer(open, { type: 'STORY_CARD_OPEN' })).toEqual({});
  });
});
