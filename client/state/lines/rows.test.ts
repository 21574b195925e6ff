// Every line form as a table: lines that match and what they change, lines that almost match
// and therefore reach the story, and the "always" rows that never do.
import { describe, expect, it } from 'vitest';
import { routeLine, type Route } from './router.ts';
import type { LineContext } from './types.ts';
import { WEATHER_PRESETS } from './particles.ts';

const HEX = 'ab'.repeat(32);
const NOW = 1_700_000_000_000;
const ORIGIN = 'https://talvane5.net';
const VERSION = 'desktop-1.6.19 ravenread cards';

function ctx(over: Partial<LineContext> & { settings?: LineContext['state']['settings'] } = {}): LineContext {
  return {
    now: NOW,
    state: { settings: over.settings ?? {} },
    siteOrigin: ORIGIN,
    clientVersion: over.clientVersion ?? VERSION,
  };
}

const route = (line: string, c: LineContext = ctx()): Route => routeLine(line, c);

function recognised(line: string, c?: LineContext) {
  const r = route(line, c);
  if (r.kind !== 'extension') throw new Error(`${JSON.stringify(line)} was ${r.kind}`);
  return r.result;
}

const actionsOf = (line: string, c?: LineContext) => recognised(line, c).actions;
const effectsOf = (line: string, c?: LineContext) => recognised(line, c).effects;

describe('lines that change the store', () => {
  it.each([
    // passkeys, set-up lines, the isle, clients, realms
    [`TALVANE_PASSKEY:login:${HEX}`, { type: 'dialog/setPasskeyRequest', payload: { purpose: 'login', ticket: HEX } }],
    ['TALVANE_MFA_SETUP:  otpauth://totp/T5:bilbo?secret=AB  ', { type: 'dialog/setMfaSetupUri', payload: 'otpauth://totp/T5:bilbo?secret=AB' }],
    ['TALVANE_ISLE:2,5,1,0,1 ', { type: 'UPDATE_CHARACTER', data: { mithril: 2, lembas: 5, athelas: 1, phial: 0, coats: 1 } }],
    ['TALVANE_CLIENT:Sam:wise:web', { type: 'SET_PLAYER_CLIENT', name: 'Sam:wise', client: 'web' }],
    ['TALVANE_REALM:5:', { type: 'UPDATE_CHARACTER', data: { realm: 5, realmName: 'The Sea of Rhûn' } }],
    ['TALVANE_REALM:0:Arda: the Marred', { type: 'UPDATE_CHARACTER', data: { realm: 0, realmName: 'Arda: the Marred' } }],
    // reactions, any case
    ['talvane_react:m42:LIKE:Frodo: of the Shire', { type: 'ADD_REACTION', key: 'm42', code: 'LIKE', name: 'Frodo: of the Shire' }],
    ['TALVANE_REACT:k1:like:Gimrek', { type: 'ADD_REACTION', key: 'k1', code: 'like', name: 'Gimrek' }],
    ['TaLvAnE_rEaCt:K1:Like:Ori', { type: 'ADD_REACTION', key: 'K1', code: 'Like', name: 'Ori' }],
    // orders, banners, titles
    [' TALVANE_ORDERS:  a=Iron Hills,,=x,b,c=Rangers=2  '.trimStart(), { type: 'ORDER_TAGS', orders: { a: 'Iron Hills', c: 'Rangers=2' } }],
    ['TALVANE_BANNERS:Iron Hills=#8a5A2b,Rangers=green,Elves=#abc', { type: 'ORDER_BANNERS', banners: { 'Iron Hills': '#8a5A2b' } }],
    ['TALVANE_TITLES:', { type: 'DEED_TITLES', titles: {} }],
    // deeds
    ['TALVANE_DEED:12:7:5:7:10:Wight-bane: the first', { type: 'DEED_CARD', card: { num: 12, tier: 7, maxTier: 5, progress: 7, next: 10, name: 'Wight-bane: the first' } }],
    ['TALVANE_DEEDS_NOTE:   Wear one with /title.  ', { type: 'DEED_NOTE', note: 'Wear one with /title.' }],
    ['TALVANE_DEEDS_END:5:3:1:Friend of Bree', { type: 'DEED_END', bonus: { xp: 5, gold: 3, gear: 1 }, wearing: 'Friend of Bree' }],
    // signs
    ['TALVANE_SIGN:7:-12:40:Bilbo:Beware: trolls', { type: 'SIGN_ADD', sign: { id: 7, x: -12, y: 40, author: 'Bilbo', text: 'Beware: trolls' } }],
    ['TALVANE_SIGN_REMOVE:7', { type: 'SIGN_REMOVE', id: 7 }],
    // ravens
    ['TALVANE_RAVENS:3', { type: 'RAVENS_UNREAD', unread: 3 }],
    ['TALVANE_RAVEN:4:1700:1:Gimrek:Meet me: at dawn', { type: 'RAVEN_LINE', raven: { id: 4, time: 1700, isNew: true, from: 'Gimrek', text: 'Meet me: at dawn' } }],
    ['TALVANE_RAVEN_RESULT:Your raven flies to Sam.', { type: 'RAVEN_RESULT', text: 'Your raven flies to Sam.' }],
    ['TALVANE_RAVEN_END  ', { type: 'RAVEN_END' }],
    ['TALVANE_RAVEN_CAPS:sent delete read', { type: 'RAVEN_CAPS', caps: 'sent delete read' }],
    ['TALVANE_RAVEN_SENT:9:1700:Sam:Hello: friend:1700000123', { type: 'RAVEN_SENT_LINE', raven: { id: 9, time: 1700, to: 'Sam', text: 'Hello: friend', readAt: 1700000123 } }],
    ['TALVANE_RAVEN_SENT:9:1700:Sam:Hello friend', { type: 'RAVEN_SENT_LINE', raven: { id: 9, time: 1700, to: 'Sam', text: 'Hello friend' } }],
    ['TALVANE_RAVEN_SENT:9:1700:Sam:at 10:30', { type: 'RAVEN_SENT_LINE', raven: { id: 9, time: 1700, to: 'Sam', text: 'at 10', readAt: 30 } }],
    ['TALVANE_RAVEN_SENT_END', { type: 'RAVEN_SENT_END' }],
    // riddles and smoke signals
    ['TALVANE_RIDDLE:60', { type: 'dialog/setRiddle', payload: { seconds: 60, at: NOW } }],
    ['TALVANE_SMOKE:ship_2:1:3:1250:98765', { type: 'dialog/setSmoke', payload: { mode: 'ship_2', round: 1, rounds: 3, target: 1250, millis: 98765, at: NOW } }],
    // the realm's goal
    ['TALVANE_GOAL:420:1000:1700300000:0:Gimrek=40,Sam=x,=3,Bob=the=12', {
      type: 'UPDATE_REALM_GOAL',
      data: { progress: 420, target: 1000, ends: 1700300000, bonusUntil: 0, top: [{ name: 'Gimrek', kills: 40 }, { name: 'Sam', kills: 0 }, { name: 'Bob=the', kills: 12 }] },
    }],
  ])('%j', (line, action) => {
    expect(actionsOf(line)).toEqual([action]);
  });

  it('keeps a sent raven whole when the client does not read times', () => {
    const line = 'TALVANE_RAVEN_SENT:9:1700:Sam:Hello:42';
    expect(actionsOf(line, ctx({ clientVersion: 'desktop-1.6.19 cards' }))[0]).toMatchObject({ raven: { text: 'Hello:42' } });
  });

  it('takes a player name with a colon up to the last colon', () => {
    expect(actionsOf('TALVANE_CLIENT:a:b:c:web')[0]).toMatchObject({ name: 'a:b:c', client: 'web' });
  });
});

// The forms read at their separators: the edges where reading by hand goes wrong where a pattern
// would not (empty and missing fields, colons in the last field, trailing white space, leading
// zeros, digits beyond the safe integers, a field after the last).
describe('fields at their edges', () => {
  const SAFE = String(Number.MAX_SAFE_INTEGER);
  const UNSAFE = String(Number.MAX_SAFE_INTEGER + 1);

  it.each([
    ['TALVANE_RAVENS:007  ', { type: 'RAVENS_UNREAD', unread: 7 }],
    [`TALVANE_RAVENS:${SAFE}`, { type: 'RAVENS_UNREAD', unread: Number.MAX_SAFE_INTEGER }],
    ['TALVANE_RAVEN:4:1700:0::', { type: 'RAVEN_LINE', raven: { id: 4, time: 1700, isNew: false, from: '', text: '' } }],
    ['TALVANE_RAVEN:04:1700:1:Gimrek:text \t', { type: 'RAVEN_LINE', raven: { id: 4, time: 1700, isNew: true, from: 'Gimrek', text: 'text' } }],
    ['TALVANE_RAVEN_SENT:9:1700::Hello:', { type: 'RAVEN_SENT_LINE', raven: { id: 9, time: 1700, to: '', text: 'Hello:' } }],
    ['TALVANE_SIGN:007:-12:40::', { type: 'SIGN_ADD', sign: { id: 7, x: -12, y: 40, author: '', text: '' } }],
    ['TALVANE_SIGN:7:1:2:Bilbo:text  ', { type: 'SIGN_ADD', sign: { id: 7, x: 1, y: 2, author: 'Bilbo', text: 'text' } }],
    ['TALVANE_SIGN_REMOVE:07 ', { type: 'SIGN_REMOVE', id: 7 }],
    ['TALVANE_DEED:12:2:5:7:10:', { type: 'DEED_CARD', card: { num: 12, tier: 2, maxTier: 5, progress: 7, next: 10, name: '' } }],
    ['TALVANE_DEED:012:2:5:7:10:Wight-bane  ', { type: 'DEED_CARD', card: { num: 12, tier: 2, maxTier: 5, progress: 7, next: 10, name: 'Wight-bane' } }],
    ['TALVANE_DEEDS_END:5:3:1:', { type: 'DEED_END', bonus: { xp: 5, gold: 3, gear: 1 }, wearing: '' }],
    ['TALVANE_GOAL:420:1000:1700300000:0:', { type: 'UPDATE_REALM_GOAL', data: { progress: 420, target: 1000, ends: 1700300000, bonusUntil: 0, top: [] } }],
    ['TALVANE_GOAL:420:1000:1700300000:0:,a=1.5,,b= 2 ,c=,=', {
      type: 'UPDATE_REALM_GOAL',
      data: { progress: 420, target: 1000, ends: 1700300000, bonusUntil: 0, top: [{ name: 'a', kills: 1.5 }, { name: 'b', kills: 2 }, { name: 'c', kills: 0 }] },
    }],
    ['TALVANE_MENTION::17:hi', { type: 'MENTIONED', from: '' }],
    ['TALVANE_MENTION:Gimrek:17:', { type: 'MENTIONED', from: 'Gimrek' }],
    ['TALVANE_REACT:k1:like:', { type: 'ADD_REACTION', key: 'k1', code: 'like', name: '' }],
    ['TALVANE_react:k1:like:Sam ', { type: 'ADD_REACTION', key: 'k1', code: 'like', name: 'Sam' }],
    ['TALVANE_CLIENT::web', { type: 'SET_PLAYER_CLIENT', name: '', client: 'web' }],
    ['TALVANE_CLIENT:Sam:web  ', { type: 'SET_PLAYER_CLIENT', name: 'Sam', client: 'web' }],
    ['TALVANE_REALM:7:  ', { type: 'UPDATE_CHARACTER', data: { realm: 7, realmName: 'Drowned Númenor' } }],
    ['TALVANE_ENCOUNTER:ent:5.5:a:b  ', { type: 'dialog/setEncounter', payload: { kind: 'ent', seconds: 5.5, words: ['a:b'], at: NOW } }],
    ['TALVANE_WEATHER:rain:{}', { type: 'SET_WEATHER', weather: { name: 'rain', strength: 0.6, spec: WEATHER_PRESETS.rain } }],
    ['TALVANE_WEATHER:RaIn:1.:{"a":1}', { type: 'SET_WEATHER', weather: { name: 'rain', strength: 1, spec: WEATHER_PRESETS.rain } }],
    ['TALVANE_WEATHER::0.5', { type: 'SET_WEATHER', weather: { name: 'none', strength: 0.6 } }],
    ['TALVANE_FX:shake:1.5', { type: 'PLAY_FX', fx: { kind: 'shake', colour: '', amount: 1.5, spec: null, at: NOW } }],
    ['TALVANE_FX:shake:-1e3', { type: 'PLAY_FX', fx: { kind: 'shake', colour: '', amount: 1, spec: null, at: NOW } }],
    ['TALVANE_FX:tint:#301020:4', { type: 'PLAY_FX', fx: { kind: 'tint', colour: '#301020', amount: 4, spec: null, at: NOW } }],
    ['TALVANE_FX:lightning:', { type: 'PLAY_FX', fx: { kind: 'lightning', colour: '#f2f6ff', amount: 1, spec: null, at: NOW } }],
    ['TALVANE_FX:flash:#abc:{"a":1}', { type: 'PLAY_FX', fx: { kind: 'flash', colour: '#abc', amount: 1, spec: null, at: NOW } }],
    ['Realm time: 07:05 (Night), Winter.', { type: 'UPDATE_REALM_CLOCK', data: { minute: 425, receivedAt: NOW, night: true, season: 'Winter', effects: [], event: undefined } }],
    ['Realm time: 7:05 (Day),  .', { type: 'UPDATE_REALM_CLOCK', data: { minute: 425, receivedAt: NOW, night: false, season: ' ', effects: [], event: undefined } }],
    ['Realm date: ..', { type: 'UPDATE_REALM_CLOCK', data: { date: '.' } }],
    ['Season effects: .', { type: 'UPDATE_REALM_CLOCK', data: { effects: ['.'] } }],
    ['Season effects: a;;b;\u00a0c.', { type: 'UPDATE_REALM_CLOCK', data: { effects: ['A', '', 'B', 'C'] } }],
    ['Season effect: cold.  ', { type: 'UPDATE_REALM_CLOCK', data: { effects: ['Cold'] } }],
    ['Season event: Fair; x; y total.', { type: 'UPDATE_REALM_CLOCK', data: { event: { name: 'Fair', effect: 'X; y' } } }],
    ['TALVANE_ORDERS:a=1,b,=c,,d==e,f=', { type: 'ORDER_TAGS', orders: { a: '1', d: '=e', f: '' } }],
    ['TALVANE_BANNERS:a=#abcdef,b=#abc,c=#ABCDEG', { type: 'ORDER_BANNERS', banners: { a: '#abcdef' } }],
  ])('%j', (line, action) => {
    expect(actionsOf(line)).toEqual([action]);
  });

  it('reads a burst description straight after its amount, and after an empty one', () => {
    const [fx] = actionsOf('TALVANE_FX:burst:3{"shape":"ring"}').map((a) => a.fx) as { amount: number; spec: { shape: string } }[];
    expect(fx).toMatchObject({ amount: 3, spec: { shape: 'ring' } });
    const [empty] = actionsOf('TALVANE_FX:burst::{"shape":"ring"}').map((a) => a.fx) as { amount: number }[];
    expect(empty).toMatchObject({ amount: 5, spec: { shape: 'ring' } });
  });

  it('drops an effect with a field after its last', () => {
    expect(recognised('TALVANE_FX:tint:#300:2:x')).toEqual({ actions: [], effects: [], alsoStory: false });
  });

  it.each([
    'TALVANE_RAVENS:',
    `TALVANE_RAVENS:${UNSAFE}`,
    'TALVANE_RAVEN:4:1700:1:Gimrek',
    'TALVANE_RAVEN:4:1700:01:Gimrek:text',
    'TALVANE_RAVEN::1700:1:Gimrek:text',
    'TALVANE_RAVEN:99999999999999999:1700:1:Gimrek:text',
    'TALVANE_RAVEN_SENT:9:1700:Sam',
    'TALVANE_SIGN:7:-:40:Bilbo:text',
    'TALVANE_SIGN:7:+1:40:Bilbo:text',
    'TALVANE_SIGN:7::40:Bilbo:text',
    'TALVANE_SIGN_REMOVE:',
    `TALVANE_DEED:12:2:5:7:${UNSAFE}:Wight-bane`,
    'TALVANE_DEED:12:2::7:10:Wight-bane',
    'TALVANE_DEEDS_END:5:3:1',
    'TALVANE_GOAL:420:1000:1700300000:0',
    `TALVANE_GOAL:${UNSAFE}:1000:1:0:x=1`,
    'TALVANE_MENTION:Gimrek:17',
    'TALVANE_MENTION:Gimrek::hi',
    'TALVANE_REACT:k1:like',
    'TALVANE_REACT::like:Sam',
    'TALVANE_REACT:k1::Sam',
    'TALVANE_REACT:\u212a1:like:Sam',
    'TALVANE_REACT:k1:l\u0131ke:Sam',
    'TALVANE_CLIENT:Sam:',
    'TALVANE_CLIENT:',
    'TALVANE_REALM:10:Utumno',
    'TALVANE_REALM:7',
    'TALVANE_ENCOUNTER::ent',
    'TALVANE_ENCOUNTER:ent',
    'TALVANE_WEATHER:rain:',
    'TALVANE_WEATHER:rain:.5:',
    'TALVANE_WEATHER:rain:0.5:{}x',
    'Realm time: 7:05 (Day), .',
    'Realm time: 123:05 (Day), Spring.',
    'Season event: Fair ;x.',
    'Season event: ; x.',
  ])('%j reaches the story', (line) => {
    expect(route(line)).toEqual({ kind: 'story' });
  });
});

describe('encounters', () => {
  it.each([
    ['TALVANE_ENCOUNTER:ent:0:hoom  hrarum:barad', { kind: 'ent', seconds: 60, words: ['hoom', 'hrarum:barad'], at: NOW }],
    ['TALVANE_ENCOUNTER:ent:45:hoom', { kind: 'ent', seconds: 45, words: ['hoom'], at: NOW }],
    ['TALVANE_ENCOUNTER:lock:x:a,b;c,,d;e:wealth|:hail|', { kind: 'lock', seconds: 90, dials: [['a', 'b'], ['c', 'd'], ['e']], clues: ['wealth', ':hail'], at: NOW }],
    ['TALVANE_ENCOUNTER:fragment:2:-1:q', { kind: 'fragment', dx: 2, dy: -1, x: 0, y: 0, hint: '', at: NOW }],
    ['TALVANE_ENCOUNTER:fragment:2:-1:0:0:a hill: north-east', { kind: 'fragment', dx: 2, dy: -1, x: 0, y: 0, hint: 'a hill: north-east', at: NOW }],
    ['TALVANE_ENCOUNTER:palantir:0:a tower: black', { kind: 'palantir', sight: 1, text: 'a tower: black', at: NOW }],
    ['TALVANE_ENCOUNTER:marsh:', { kind: 'marsh', at: NOW }],
  ])('%j', (line, payload) => {
    expect(actionsOf(line)).toEqual([{ type: 'dialog/setEncounter', payload }]);
  });
});

describe('weather, effects and the clock', () => {
  const weatherOf = (line: string) => actionsOf(line)[0].weather;

  it.each([
    ['TALVANE_WEATHER:snow:5', { name: 'snow', strength: 1, spec: WEATHER_PRESETS.snow }],
    ['TALVANE_SEASON:RAIN', { name: 'rain', strength: 0.6, spec: WEATHER_PRESETS.rain }],
    ['TALVANE_WEATHER:storm:0.01  ', { name: 'storm', strength: 0.1, spec: WEATHER_PRESETS.storm }],
    ['TALVANE_WEATHER:mist:1.2.3', { name: 'mist', strength: 0.6, spec: WEATHER_PRESETS.mist }],
    ['TALVANE_WEATHER:hail:0.5', { name: 'none', strength: 0.6 }],
    ['TALVANE_WEATHER:', { name: 'none', strength: 0.6 }],
    ['TALVANE_WEATHER:custom:0.5', { name: 'none', strength: 0.6 }],
    ['TALVANE_WEATHER:custom:0.5:{broken}', { name: 'none', strength: 0.6 }],
  ])('%j', (line, weather) => {
    expect(weatherOf(line)).toEqual(weather);
  });

  it('normalises a custom particle description field by field', () => {
    const json = JSON.stringify({
      shape: 'star',
      colours: ['#FFF', 'red', '#123456', 7, '#1234', ...Array(20).fill('#000')],
      dir: 'left',
      speed: [2000, -5],
      size: ['big', 0.1],
      density: 1e9,
      sway: Number.NaN,
      wind: -999,
      spin: 3,
      alpha: [0.9, 0.2],
      twinkle: 'yes',
      tint: 'blue',
      tintAlpha: 0.9,
      lightning: 'often',
    }).replace('{', '{"__proto__":{"polluted":true},"constructor":{"prototype":{"polluted":true}},');
    expect(weatherOf(`TALVANE_WEATHER:custom:0.5:${json}`)).toEqual({
      name: 'custom',
      strength: 0.5,
      spec: {
        shape: 'dot',
        colours: ['#FFF', '#123456', '#000', '#000', '#000', '#000', '#000', '#000'],
        dir: 'left',
        speed: [0, 1200],
        size: [0.5, 1],
        density: 600,
        sway: 0,
        wind: -400,
        spin: 3,
        alpha: [0.2, 0.9],
        twinkle: false,
        tint: null,
        tintAlpha: 0.5,
        lightning: 0,
      },
    });
    expect(({} as { polluted?: boolean }).polluted).toBeUndefined();
  });

  it('keeps the base values of a description with nothing valid, and a present lightning within limits', () => {
    const spec = (weatherOf('TALVANE_WEATHER:custom:{"lightning":1,"tint":"#0b1220"}') as { spec: object }).spec;
    expect(spec).toMatchObject({ shape: 'dot', colours: ['#ffffff'], speed: [30, 60], lightning: 3, tint: '#0b1220' });
  });

  const fxOf = (line: string) => actionsOf(line).map((a) => a.fx);

  it.each([
    ['TALVANE_FX:lightning', { kind: 'lightning', colour: '#f2f6ff', amount: 1, spec: null, at: NOW }],
    ['TALVANE_FX:FLASH:#abc', { kind: 'flash', colour: '#abc', amount: 1, spec: null, at: NOW }],
    ['TALVANE_FX:flash:white', { kind: 'flash', colour: '#eef4ff', amount: 1, spec: null, at: NOW }],
    ['TALVANE_FX:shake:9', { kind: 'shake', colour: '', amount: 2, spec: null, at: NOW }],
    ['TALVANE_FX:shake:', { kind: 'shake', colour: '', amount: 1, spec: null, at: NOW }],
    ['TALVANE_FX:fireworks:#123456', { kind: 'fireworks', colour: '#123456', amount: 1, spec: null, at: NOW }],
    ['TALVANE_FX:tint:#300:0.1', { kind: 'tint', colour: '#300', amount: 0.5, spec: null, at: NOW }],
    ['TALVANE_FX:tint:#300', { kind: 'tint', colour: '#300', amount: 3, spec: null, at: NOW }],
  ])('%j', (line, fx) => {
    expect(fxOf(line)).toEqual([fx]);
  });

  it('makes a burst of its own description, with or without a colon before it', () => {
    for (const line of ['TALVANE_FX:burst:100:{"shape":"ring"}', 'TALVANE_FX:burst{"shape":"ring"}']) {
      const [fx] = fxOf(line) as { kind: string; amount: number; spec: { shape: string } }[];
      expect(fx.kind).toBe('burst');
      expect(fx.spec.shape).toBe('ring');
      expect(fx.amount).toBe(line.includes(':100') ? 60 : 5);
    }
  });

  it.each([
    ['Realm time: 7:05 (Day), Early Spring (Tuilë).', { minute: 425, receivedAt: NOW, night: false, season: 'Early Spring (Tuilë)', effects: [], event: undefined }],
    ['Realm time: 23:59 (Night), Winter.  ', { minute: 1439, receivedAt: NOW, night: true, season: 'Winter', effects: [], event: undefined }],
    ['Realm date: 3 Astron, Year 1421.', { date: '3 Astron, Year 1421' }],
    ['Season event: The Bree Fair ; double gold from chests total.', { event: { name: 'The Bree Fair', effect: 'Double gold from chests' } }],
    ['Season effects: warm days;  longer light.', { effects: ['Warm days', 'Longer light'] }],
    ['Season effect: cold', { effects: ['Cold'] }],
  ])('%j', (line, data) => {
    expect(actionsOf(line)).toEqual([{ type: 'UPDATE_REALM_CLOCK', data }]);
  });

  it('resets the clock when the realm time is unavailable', () => {
    expect(actionsOf('Realm time unavailable.')).toEqual([{ type: 'RESET_REALM_CLOCK' }]);
  });

  it.each([
    [{}, false],
    [{ uiStyle: 'terminal' }, false],
    [{ uiStyle: 'legacy' }, true],
  ])('shows a clock sentence in the story too with settings %j: %s', (settings, shown) => {
    expect(recognised('Realm date: 3 Astron.', ctx({ settings })).alsoStory).toBe(shown);
    expect(recognised('TALVANE_RAVENS:3', ctx({ settings })).alsoStory).toBe(false);
  });
});

describe('lines that go to collaborators', () => {
  it.each([
    [`TALVANE_RESUME:${HEX}`, { kind: 'restart', line: `TALVANE_RESUME:${HEX}` }],
    ['TALVANE_RESTARTING:anything at all', { kind: 'restart', line: 'TALVANE_RESTARTING:anything at all' }],
    ['TALVANE_RESUME_WITH:x', { kind: 'restart', line: 'TALVANE_RESUME_WITH:x' }],
    ['TALVANE_SIGNIN_SWITCH:Bilbo', { kind: 'signIn', line: 'TALVANE_SIGNIN_SWITCH:Bilbo' }],
    ['TALVANE_SIGNINGS', { kind: 'signIn', line: 'TALVANE_SIGNINGS' }],
    ['TALVANE_REALMS:staff', { kind: 'staffFlag', staff: true }],
    ['TALVANE_REALMS:player ', { kind: 'staffFlag', staff: false }],
    [`TALVANE_PUSHTOKEN:${HEX}`, { kind: 'alertsTicket', ticket: HEX }],
    ['TALVANE_AWAY:1', { kind: 'away', event: 'supported' }],
    ['TALVANE_AWAY_SIGNED_OUT', { kind: 'away', event: 'signedOut' }],
    [`TALVANE_OPEN:${ORIGIN}/hero-page2.php?t=${HEX}`, { kind: 'openExternal', url: `${ORIGIN}/hero-page2.php?t=${HEX}` }],
  ])('%j', (line, effect) => {
    expect(effectsOf(line)).toEqual([effect]);
    expect(actionsOf(line)).toEqual([]);
  });

  it('shows an accepted page inside a web or development client', () => {
    const line = `TALVANE_OPEN:${ORIGIN}/play.php?t=${HEX}`;
    for (const clientVersion of ['web-2.0 cards', 'dev build']) {
      expect(recognised(line, ctx({ clientVersion }))).toEqual({
        actions: [{ type: 'dialog/setOpenPage', payload: `${ORIGIN}/play.php?t=${HEX}` }],
        effects: [],
        alsoStory: false,
      });
    }
  });

  it.each([
    [{}, [{ kind: 'chime' }, { kind: 'flashTitle', from: 'Gimrek' }]],
    [{ mentionSound: false }, [{ kind: 'flashTitle', from: 'Gimrek' }]],
  ])('a mention with settings %j', (settings, effects) => {
    const result = recognised('TALVANE_MENTION:Gimrek:1700000000:Well met: friend', ctx({ settings }));
    expect(result.actions).toEqual([{ type: 'MENTIONED', from: 'Gimrek' }]);
    expect(result.effects).toEqual(effects);
  });
});

describe('always rows: never in the story, even without a valid form', () => {
  it.each([
    'TALVANE_RESUME',
    'TALVANE_RESTARTING:1234567',
    'TALVANE_SIGNIN_KEY:nothex',
    'TALVANE_OPEN:',
    `TALVANE_OPEN:http://talvane5.net/play.php?t=${HEX}`,
    `TALVANE_OPEN:https://evil.example/play.php?t=${HEX}`,
    `TALVANE_OPEN:https://talvane5.net.evil.example/play.php?t=${HEX}`,
    `TALVANE_OPEN:https://user@talvane5.net/play.php?t=${HEX}`,
    `TALVANE_OPEN:https://talvane5.net/play.php?t=${HEX}#x`,
    `TALVANE_OPEN:https://talvane5.net/play.php?t=${HEX}#`,
    `TALVANE_OPEN:https://talvane5.net/play.php?t=${HEX}&u=1`,
    `TALVANE_OPEN:https://talvane5.net/play.php?t=${HEX.toUpperCase()}`,
    `TALVANE_OPEN:https://talvane5.net/Play.php?t=${HEX}`,
    `TALVANE_OPEN:https://talvane5.net/a/play.php?t=${HEX}`,
    `TALVANE_OPEN:https://talvane5.net/${'a'.repeat(42)}.php?t=${HEX}`,
    `TALVANE_OPEN:https://talvane5.net/play.php?t=${HEX} and more`,
    'TALVANE_OPEN:javascript:alert(1)',
    'TALVANE_FX:sparkle:#fff',
    'TALVANE_FX:tint:red:3',
    'TALVANE_FX:burst:3:{not json}',
    'TALVANE_FX:burst:3',
    'TALVANE_FX:lightning:a:b:c',
    'TALVANE_FX:',
  ])('%j', (line) => {
    const r = route(line);
    expect(r.kind).toBe('extension');
    if (r.kind === 'extension') {
      expect(r.result.actions).toEqual([]);
      expect(r.result.alsoStory).toBe(false);
    }
  });

  it('accepts the longest page name and nothing longer', () => {
    expect(effectsOf(`TALVANE_OPEN:${ORIGIN}/${'a'.repeat(41)}.php?t=${HEX}`)).toHaveLength(1);
  });
});

describe('lines that almost match go to the story', () => {
  it.each([
    'TALVANE_RAVENS:three',
    'TALVANE_RAVENS:3 unread',
    'TALVANE_RAVENS:-3',
    'TALVANE_RAVEN:4:1700:2:Gimrek:text',
    'TALVANE_RAVEN_ENDS',
    'TALVANE_RAVEN_SENT:9:soon:Sam:Hello',
    `TALVANE_PASSKEY:enrol:${HEX}`,
    'TALVANE_PASSKEY:login:abc',
    'TALVANE_MFA_SETUP:https://talvane5.net/2fa',
    'TALVANE_MFA_SETUP:otpauth://hotp/x',
    'TALVANE_ISLE:1,2,3,4',
    'TALVANE_ISLE:1,2,3,4,x',
    'TALVANE_CLIENT:Sam:Web',
    'TALVANE_CLIENT:Sam',
    'TALVANE_REALMS:admin',
    'TALVANE_REALM:8:Utumno',
    'TALVANE_REALM:1',
    `TALVANE_PUSHTOKEN:${HEX}0`,
    'TALVANE_REACT:k-1:like:Sam',
    'TALVANE-REACT:k1:like:Sam',
    'TALVANE_REACT;k1:like:Sam',
    'TALVANE_RE\u00c0CT:k1:like:Sam',
    'TALVANE_REACT:k1:l1ke:Sam',
    'TALVANE_DEED:12:2:5:7:Wight-bane',
    'TALVANE_DEEDS_END:5:3:x:Friend',
    'TALVANE_SIGN:7:x:40:Bilbo:text',
    'TALVANE_SIGN:7:1:2:Bilbo',
    'TALVANE_SIGN:-7:1:2:Bilbo:text',
    'TALVANE_SIGN_REMOVE:seven',
    `TALVANE_SIGN:${'9'.repeat(20)}:1:2:Bilbo:an id no number can hold`,
    'TALVANE_MENTION:Gim:rek:17:text',
    'TALVANE_MENTION:Gimrek:soon:text',
    'TALVANE_AWAY:0',
    'TALVANE_AWAY_SIGNED_OUT now',
    'TALVANE_RIDDLE:sixty',
    'TALVANE_SMOKE:rings:1:3:1000',
    'TALVANE_SMOKE:ri-ngs:1:3:1000:5',
    'TALVANE_ENCOUNTER:ent:60:',
    'TALVANE_ENCOUNTER:ent:60:   ',
    'TALVANE_ENCOUNTER:marsh',
    'TALVANE_ENCOUNTER:dragon:1',
    'TALVANE_ENCOUNTER:lock:90:a;b:clue',
    'TALVANE_ENCOUNTER:lock:90:a;;b:clue',
    'TALVANE_ENCOUNTER:lock:90',
    'TALVANE_WEATHER:snow:strong',
    'TALVANE_WEATHER:snow:0.5:{"a":1} extra',
    'TALVANE_WEATHER:sn0w',
    'TALVANE_WEATHER:custom:0.5:{"shape":',
    'TALVANE_WEATHER:custom::{}',
    'TALVANE_GOAL:420:1000:soon:0:',
    'TALVANE_CARD|fight|monster',
    'TALVANE_CARD_END',
    'TALVANE_CARD_ONE|find|gem|title|sub|chips',
    'TALVANE_BJ|10h|9s|17|?|5|100|play|',
    'TALVANE_BJ_END|x',
    'TALVANE_CARDS|a|b|c',
    'TALVANE_UNKNOWN:1',
    'TALVANE_',
    'Realm time: 7:5 (Day), Spring.',
    'Realm time: 7:05 (Dusk), Spring.',
    'Realm time: 7:05 (Day), Spring',
    'The Realm time: 7:05 (Day), Spring.',
    'Realm date: 3 Astron',
    'Season events: x; y.',
    'Realm time unavailable. Sorry.',
    'You killed it.',
    '',
  ])('%j', (line) => {
    expect(route(line)).toEqual({ kind: 'story' });
  });
});

describe('card-family lines go to the story log', () => {
  it.each([
    ['TALVANE_CARD|fight|monster|The fight with a Barrow-wight', { kind: 'begin', cardKind: 'fight', emblem: 'monster', title: 'The fight with a Barrow-wight' }],
    ['TALVANE_CARD|find||A title | with | bars  ', { kind: 'begin', cardKind: 'find', emblem: '', title: 'A title | with | bars' }],
    ['TALVANE_CARD_END|gHit twice~bLost 6 energy~x~iNote', { kind: 'end', chips: [{ tone: 'good', text: 'Hit twice' }, { tone: 'bad', text: 'Lost 6 energy' }, { tone: 'info', text: 'Note' }], share: false }],
    ['TALVANE_CARD_END|gLevel 12!|12~40|share', { kind: 'end', chips: [{ tone: 'good', text: 'Level 12!' }], level: 12, percent: 40, share: true }],
    ['TALVANE_CARD_END||~55', { kind: 'end', chips: [], percent: 55, share: false }],
    ['TALVANE_CARD_ONE|find|gem|You find a gem|Among the bones|gA gem|It | glitters', { kind: 'one', cardKind: 'find', emblem: 'gem', title: 'You find a gem', sub: 'Among the bones', chips: [{ tone: 'good', text: 'A gem' }], extra: 'It | glitters', share: false }],
    ['TALVANE_CARD_ONE|death|death|You died|Slain|x|a~b|share', { kind: 'one', cardKind: 'death', emblem: 'death', title: 'You died', sub: 'Slain', chips: [], extra: 'a~b', share: true }],
    ['TALVANE_CARD_ONE|find|gem|t|s|c|share', { kind: 'one', cardKind: 'find', emblem: 'gem', title: 't', sub: 's', chips: [], extra: 'share', share: false }],
    ['TALVANE_BJ|10h.7c.14s.x|9s.?|17|?|50|450|play||0', { kind: 'table', table: { you: [{ rank: 10, suit: 'h' }, { rank: 7, suit: 'c' }], him: [{ rank: 9, suit: 's' }, { rank: 0, suit: '?' }], yourTotal: 17, wager: 50, purse: 450, phase: 'play', result: '', back: 0, staff: false } }],
    ['TALVANE_BJ|1s|9s.9d|x|18|50|500|over|win|100|1', { kind: 'table', table: { you: [{ rank: 1, suit: 's' }], him: [{ rank: 9, suit: 's' }, { rank: 9, suit: 'd' }], yourTotal: 0, hisTotal: 18, wager: 50, purse: 500, phase: 'play', result: 'win', back: 100, staff: true } }],
    ['TALVANE_BJ_END ', { kind: 'tableEnd' }],
    ['TALVANE_FORGE|Sword~1~2|Shield~2~x|~1~2|Bad~1|Helm~3~4~5', { kind: 'forge', pieces: [{ piece: 'Sword', now: 1, after: 2 }, { piece: 'Shield', now: 2, after: 0 }] }],
  ])('%j', (line, card) => {
    expect(route(line)).toEqual({ kind: 'card', card });
  });

  it('tries the card lines after the restart and sign-in prefixes only', () => {
    expect(route('TALVANE_SIGNIN|x|y|z').kind).toBe('extension');
    expect(route('TALVANE_CARD|a|b|c').kind).toBe('card');
  });
});
