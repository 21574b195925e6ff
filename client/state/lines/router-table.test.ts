// The router offers a feature line only to the forms whose words begin with its ninth letter.
// Whatever the line, that must route exactly as trying every form in the fixed order does.
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { parseCardLine } from '../story/index.ts';
import { AFTER_CARDS, BEFORE_CARDS, routeLine, type Route } from './router.ts';
import type { LineContext } from './types.ts';

const ctx: LineContext = {
  now: 5000,
  state: { settings: { uiStyle: 'legacy', mentionSound: true } },
  siteOrigin: 'https://talvane5.net',
  clientVersion: 'desktop-1.6.19 ravenread',
};

function everyFormInOrder(line: string): Route {
  for (const row of BEFORE_CARDS) {
    const result = row(line, ctx);
    if (result) return { kind: 'extension', result };
  }
  const card = parseCardLine(line);
  if (card) return { kind: 'card', card };
  for (const row of AFTER_CARDS) {
    const result = row(line, ctx);
    if (result) return { kind: 'extension', result };
  }
  return { kind: 'story' };
}

const words = [
  'RESUME', 'RESTARTING', 'SIGNIN', 'SIGNIN_SWITCH', 'CARD', 'CARD_END', 'CARD_ONE', 'BJ', 'BJ_END', 'FORGE', 'OPEN',
  'PASSKEY', 'MFA_SETUP', 'ISLE', 'CLIENT', 'REALMS', 'REALM', 'PUSHTOKEN', 'REACT', 'react', 'ReAcT', 'ORDERS', 'BANNERS',
  'TITLES', 'DEED', 'DEEDS_END', 'SIGN', 'SIGN_DEL', 'RAVEN', 'RAVENS', 'RAVEN_END', 'RAVEN_SENT', 'RAVEN_CAPS', 'MENTION',
  'AWAY', 'AWAY_SIGNED_OUT', 'RIDDLE', 'SMOKE', 'ENCOUNTER', 'WEATHER', 'SEASON', 'FX', 'GOAL', 'card', 'X', '', '_',
];
const fields = fc.array(
  fc.oneof(
    fc.constantFrom('', '1', '12', '0.5', 'Ori', 'rain', 'staff', 'ent', 'like', 'gWon~bHurt', '3~40', 'share', `${'ab'.repeat(32)}`),
    fc.constantFrom('https://talvane5.net/hero.php', 'otpauth://totp/x', 'Ori=Rangers', '#aabbcc', 'lightning', 'x y'),
    fc.string({ maxLength: 4 }),
  ),
  { maxLength: 7 },
);
const line = fc
  .tuple(fc.constantFrom(...words), fc.constantFrom(':', '|', '', '_', ' '), fields, fc.constantFrom(':', '|'), fc.constantFrom('', ' ', '\r'))
  .map(([word, first, parts, sep, end]) => `TALVANE_${word}${first}${parts.join(sep)}${end}`);

describe('the router table', () => {
  it('routes every feature line as trying every form in order would', () => {
    fc.assert(
      fc.property(line, (text) => {
        expect(routeLine(text, ctx)).toEqual(everyFormInOrder(text));
      }),
      { numRuns: 3000 },
    );
  });
});
