// The router carrying out what the lines say: the store, the collaborators and the story log.
import { describe, expect, it, vi } from 'vitest';
import { createClientStore, type Settings } from '../index.ts';
import { readCardEntry } from '../story/index.ts';
import { createStoryRouting } from './routing.ts';
import { switchRecorder } from '../testing.ts';

const HEX = 'c3'.repeat(32);
const ORIGIN = 'https://talvane5.net';

function setup(settings: Settings = {}) {
  const store = createClientStore({ settings });
  const calls: string[] = [];
  const signIn = switchRecorder();
  const routing = createStoryRouting({
    store,
    siteOrigin: ORIGIN,
    clientVersion: 'desktop-1.6.19 ravenread',
    now: () => 5000,
    realm: () => 'test',
    notifier: { sendActionIndicator: () => calls.push('attention') },
    restart: { line: (text) => calls.push(`restart ${text}`) },
    signIn: {
      line: (text, realm) => {
        calls.push(`signIn ${realm} ${text}`);
        return signIn.line(text, realm);
      },
    },
    away: { supported: () => calls.push('away supported'), signedOut: () => calls.push('away signedOut') },
    alerts: { keep: (ticket) => calls.push(`ticket ${ticket.slice(0, 4)}`) },
    staffFlag: { set: (staff) => calls.push(`staff ${staff}`) },
    openExternal: (url) => calls.push(`open ${url}`),
    mention: { chime: () => calls.push('chime'), flashTitle: (from) => calls.push(`flash ${from}`) },
  });
  const feed = (...lines: string[]) => lines.forEach((line) => routing.routeLine(line));
  return { store, calls, feed, signIn, state: () => store.getState() };
}

describe('the router', () => {
  it('hands the session lines to their owners and keeps them out of the story', () => {
    const t = setup();
    t.feed(
      'TALVANE_RESTARTING:40',
      'TALVANE_SIGNIN_SWITCH:Sam',
      `TALVANE_PUSHTOKEN:${HEX}`,
      'TALVANE_AWAY:1',
      'TALVANE_AWAY_SIGNED_OUT',
      'TALVANE_REALMS:staff',
      `TALVANE_OPEN:${ORIGIN}/hero.php?t=${HEX}`,
      'TALVANE_MENTION:Gimrek:17:hi',
    );
    expect(t.calls).toEqual([
      'restart TALVANE_RESTARTING:40',
      'signIn test TALVANE_SIGNIN_SWITCH:Sam',
      'ticket c3c3',
      'away supported',
      'away signedOut',
      'staff true',
      `open ${ORIGIN}/hero.php?t=${HEX}`,
      'chime',
      'flash Gimrek',
    ]);
    expect(t.signIn.switching()).toBe(true);
    expect(t.state().messages).toEqual([]);
    expect(t.state().chat.mentionsUnread).toBe(1);
  });

  it('sends every other line to the story, asking for attention', () => {
    const t = setup();
    t.feed('TALVANE_RAVENS:three', 'You stand in a field.');
    expect(t.state().messages).toEqual(['TALVANE_RAVENS:three', 'You stand in a field.']);
    expect(t.calls).toEqual(['attention', 'attention']);
  });

  it.each([
    [{}, []],
    [{ uiStyle: 'legacy' }, ['Realm time: 7:05 (Day), Spring.']],
  ])('with settings %j a clock line shows in the story as %j', (settings, story) => {
    const t = setup(settings);
    t.feed('Realm time: 7:05 (Day), Spring.');
    expect(t.state().realmClock).toMatchObject({ minute: 425, night: false, season: 'Spring', receivedAt: 5000 });
    expect(t.state().messages).toEqual(story);
  });

  it('keeps going when a collaborator fails', () => {
    const store = createClientStore();
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const routing = createStoryRouting({
      store,
      siteOrigin: ORIGIN,
      clientVersion: 'desktop-1',
      mention: {
        chime: () => {
          throw new Error('no audio');
        },
        flashTitle: () => {},
      },
    });
    routing.routeLine('TALVANE_MENTION:Sam:1:hello');
    routing.routeLine('Next.');
    expect(store.getState().chat.mentionsUnread).toBe(1);
    expect(store.getState().messages).toEqual(['Next.']);
    expect(error).toHaveBeenCalledOnce();
    error.mockRestore();
  });

  it('runs without any collaborator: their lines are still kept out of the story', () => {
    const store = createClientStore();
    const routing = createStoryRouting({ store, siteOrigin: ORIGIN, clientVersion: 'desktop-1' });
    for (const line of ['TALVANE_RESUME_FAILED', 'TALVANE_SIGNIN_FORGET', 'TALVANE_AWAY:1', `TALVANE_PUSHTOKEN:${HEX}`, 'TALVANE_REALMS:player']) {
      routing.routeLine(line);
    }
    expect(store.getState().messages).toEqual([]);
  });

  it('fills the features and the cards of an evening in the realm', () => {
    const t = setup();
    t.feed(
      'TALVANE_RAVENS:2',
      'TALVANE_RAVEN:1:1700:1:Gimrek:Hail',
      'TALVANE_RAVEN_END',
      'TALVANE_RAVEN_SENT:2:1700:Sam:Hello:1700000999',
      'TALVANE_RAVEN_SENT_END',
      'TALVANE_DEED:12:2:5:7:10:Wight-bane',
      'TALVANE_DEEDS_END:5:3:1:Wight-bane',
      'TALVANE_SIGN:7:-1:1:Bilbo:Beware: trolls',
      'TALVANE_GOAL:420:1000:1700300000:0:Gimrek=40',
      'TALVANE_WEATHER:rain:0.7',
      'TALVANE_CARD|fight|monster|The fight with a wight',
      'You hit it.',
      'TALVANE_CARD_END|gWon',
    );
    const s = t.state();
    expect(s.ravens).toMatchObject({ loaded: true, unread: 0, list: [{ id: 1, from: 'Gimrek' }], sent: [{ id: 2, text: 'Hello', readAt: 1700000999 }] });
    expect(s.deeds).toMatchObject({ loaded: true, cards: [{ num: 12 }], wearing: 'Wight-bane' });
    expect(s.signposts).toEqual([{ id: 7, x: -1, y: 1, author: 'Bilbo', text: 'Beware: trolls' }]);
    expect(s.realmGoal).toMatchObject({ progress: 420, top: [{ name: 'Gimrek', kills: 40 }] });
    expect(s.season.weather).toMatchObject({ name: 'rain', strength: 0.7 });
    expect(s.messages.map((entry) => readCardEntry(entry)?.lines)).toEqual([['You hit it.']]);
  });
});
