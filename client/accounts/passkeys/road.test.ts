import { describe, expect, it } from 'vitest';
import { offersWebAuthn, passkeyRoad } from './road.ts';

describe('the passkey road', () => {
  it.each([
    ['the desktop scheme', 'talvane:', 'app', true, 'browser'],
    ['plain http on the site', 'http:', 'talvane5.net', true, 'browser'],
    ['https on the site', 'https:', 'talvane5.net', true, 'page'],
    ['https on a sister domain', 'https:', 'talvane5.com', true, 'page'],
    ['https on a subdomain', 'https:', 'test.talvane5.net', true, 'page'],
    ['upper-case host', 'https:', 'WWW.Talvane5.NET', true, 'page'],
    ['a look-alike domain', 'https:', 'evil-talvane5.net', true, 'browser'],
    ['the domain inside another', 'https:', 'talvane5.net.evil.example', true, 'browser'],
    ['no WebAuthn in the view', 'https:', 'talvane5.net', false, 'browser'],
    ['localhost', 'https:', 'localhost', true, 'browser'],
  ])('%s takes the %s road', (_, protocol, hostname, webAuthn, road) => {
    expect(passkeyRoad({ protocol, hostname }, webAuthn)).toBe(road);
  });

  const credentials = { create: () => {}, get: () => {} };
  it.each([
    ['a full WebAuthn view', { PublicKeyCredential: function () {}, navigator: { credentials } }, true],
    ['no PublicKeyCredential', { navigator: { credentials } }, false],
    ['no credentials container', { PublicKeyCredential: function () {}, navigator: {} }, false],
    ['a container without get', { PublicKeyCredential: function () {}, navigator: { credentials: { create: () => {} } } }, false],
  ])('%s: WebAuthn offered is %s', (_, win, expected) => {
    expect(offersWebAuthn(win)).toBe(expected);
  });
});
