import { describe, expect, it } from 'vitest';
import type { ClientAction } from '../actions.ts';
import { DEEDS_TIMEOUT_NOTE, deedsReducer, initialDeeds, type DeedsState } from './deeds.ts';
import { initialRavens, ravensReducer, type RavensState } from './ravens.ts';

const raven = (id: number) => ({ id, time: 1700000000, isNew: true, from: 'Gimrek', text: `raven ${id}` });
const sent = (id: number) => ({ id, time: 1700000000, to: 'Mirel', text: `sent ${id}` });
const runRavens = (state: RavensState, ...actions: ClientAction[]) => actions.reduce(ravensReducer, state);

describe('ravens', () => {
  it('fills the list from a listing and clears the unread count', () => {
    const s = runRavens(initialRavens, { type: 'RAVENS_UNREAD', unread: 2 }, { type: 'RAVEN_LINE', raven: raven(1) }, { type: 'RAVEN_LINE', raven: raven(2) });
    expect(s.list).toEqual([]);
    const ended = ravensReducer(s, { type: 'RAVEN_END' });
    expect(ended).toMatchObject({ list: [raven(1), raven(2)], buffer: [], loaded: true, unread: 0 });
  });

  it.each([
    ['with a recipient', { type: 'RAVENS_OPEN', to: 'Mirel' }, 'Mirel'],
    ['without one', { type: 'RAVENS_OPEN' }, ''],
  ])('RAVENS_OPEN %s starts a fresh listing on the inbox', (_name, action, to) => {
    const busy = { ...initialRavens, loaded: true, buffer: [raven(1)], result: 'Sent.', tab: 'sent' as const };
    expect(ravensReducer(busy, action)).toMatchObject({ open: true, to, loaded: false, buffer: [], result: '', tab: 'in' });
  });

  it.each([
    ['sent delete read', { delete: true, sent: true }],
    ['read', { delete: false, sent: false }],
    ['  delete  ', { delete: true, sent: false }],
    ['deleted sentinel', { delete: false, sent: false }],
  ])('RAVEN_CAPS "%s"', (caps, expected) => {
    expect(ravensReducer(initialRavens, { type: 'RAVEN_CAPS', caps }).caps).toEqual(expected);
  });

  it('fills the sent list from its listing', () => {
    const s = runRavens(initialRavens, { type: 'RAVEN_SENT_LINE', raven: sent(5) }, { type: 'RAVEN_SENT_END' });
    expect(s).toMatchObject({ sent: [sent(5)], sentBuffer: [], sentLoaded: true });
  });

  it.each([
    ['in', true],
    ['sent', false],
  ])('RAVENS_TAB %s', (tab, stillLoaded) => {
    const s = { ...initialRavens, sentLoaded: true, sentBuffer: [sent(1)] };
    expect(ravensReducer(s, { type: 'RAVENS_TAB', tab })).toMatchObject({ tab, sentLoaded: stillLoaded, sentBuffer: [] });
  });

  it('counts the inbox as not loaded again when its tab is entered', () => {
    const s = { ...initialRavens, tab: 'sent' as const, loaded: true, buffer: [raven(1)] };
    expect(ravensReducer(s, { type: 'RAVENS_TAB', tab: 'in' })).toMatchObject({ tab: 'in', loaded: false, buffer: [] });
  });

  it.each([
    ['from the inbox', false, { list: [raven(2)], sent: [sent(1), sent(2)] }],
    ['from the sent list', true, { list: [raven(1), raven(2)], sent: [sent(2)] }],
  ])('RAVEN_GONE removes %s', (_name, isSent, expected) => {
    const s = { ...initialRavens, list: [raven(1), raven(2)], sent: [sent(1), sent(2)] };
    expect(ravensReducer(s, { type: 'RAVEN_GONE', id: '1', sent: isSent })).toMatchObject(expected);
  });

  it('RAVEN_RESULT and RAVENS_CLOSE', () => {
    const s = runRavens(initialRavens, { type: 'RAVENS_OPEN', to: 'Ori' }, { type: 'RAVEN_RESULT', text: 'Your raven flies.' }, { type: 'RAVENS_CLOSE' });
    expect(s).toMatchObject({ open: false, to: '', result: 'Your raven flies.' });
  });
});

const card = (num: number) => ({ num, tier: 1, maxTier: 3, progress: 2, next: 5, name: `deed ${num}` });

describe('deeds', () => {
  it('fills the cards from a listing with its bonus and worn title', () => {
    let s = deedsReducer(initialDeeds, { type: 'DEEDS_OPEN' });
    s = deedsReducer(s, { type: 'DEED_CARD', card: card(12) });
    s = deedsReducer(s, { type: 'DEED_END', bonus: { xp: 5, gold: 3, gear: 1 }, wearing: 'Wight-bane' });
    expect(s).toMatchObject({ open: true, loaded: true, cards: [card(12)], buffer: [], bonus: { xp: 5, gold: 3, gear: 1 }, wearing: 'Wight-bane' });
  });

  it.each([
    ['DEED_TITLES', { type: 'DEED_TITLES', titles: { 12: 'Wight-bane' } }, { titles: { 12: 'Wight-bane' } }],
    ['ORDER_TAGS', { type: 'ORDER_TAGS', orders: { Gimrek: 'Iron Hills' } }, { orders: { Gimrek: 'Iron Hills' } }],
    ['ORDER_BANNERS', { type: 'ORDER_BANNERS', banners: { Rangers: '#2f6b3a' } }, { banners: { Rangers: '#2f6b3a' } }],
    ['DEED_NOTE', { type: 'DEED_NOTE', note: 'Wear one with /title.' }, { note: 'Wear one with /title.' }],
  ])('%s sets its field', (_name, action, expected) => {
    expect(deedsReducer(initialDeeds, action)).toMatchObject(expected);
  });

  it('DEEDS_OPEN starts a fresh listing', () => {
    const busy: DeedsState = { ...initialDeeds, loaded: true, buffer: [card(1)], note: 'old' };
    expect(deedsReducer(busy, { type: 'DEEDS_OPEN' })).toMatchObject({ open: true, loaded: false, buffer: [], note: '' });
  });

  it.each([
    ['open and waiting', { open: true, loaded: false }, true],
    ['open and loaded', { open: true, loaded: true }, false],
    ['closed', { open: false, loaded: false }, false],
  ])('DEEDS_TIMEOUT when %s', (_name, flags, times) => {
    const s: DeedsState = { ...initialDeeds, ...flags, cards: [card(1)] };
    const after = deedsReducer(s, { type: 'DEEDS_TIMEOUT' });
    if (times) expect(after).toMatchObject({ loaded: true, cards: [], note: DEEDS_TIMEOUT_NOTE });
    else expect(after).toBe(s);
  });

  it('DEEDS_CLOSE', () => {
    expect(deedsReducer({ ...initialDeeds, open: true }, { type: 'DEEDS_CLOSE' }).open).toBe(false);
  });
});
