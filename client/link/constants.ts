import { site } from './site.ts';
import { ClientPacket, ServerPacket } from './packet-types.ts';

export type RealmId = 'main' | 'test';

const FEATURE_WORDS =
  'passkeys goal riddles smoke away encounters cards open ravenread mentions signs deeds react ' +
  'realms isle clients valinor andros tolfalas rhun orders share resume device stay status ' +
  'westisles numenor weather banners switch';

/** The values the client shares with the realm: endpoints, version, timings and packet numbers. */
export const Protocol = Object.freeze({
  realm: Object.freeze({ test: site.realmHosts.test, main: site.realmHosts.main }) as Readonly<
    Record<RealmId, string>
  >,
  PORT: 43302,
  clientVersion: `desktop-1.6.19 ${FEATURE_WORDS}`,
  betaClientName: 'BETA',
  betaVersion: '1.010',
  pingTimeout: 5000,
  buttonPressDelay: 100,
  ...ServerPacket,
  ...ClientPacket,
});

/** The feature words of our own version string. */
export function clientFeatures(version: string = Protocol.clientVersion): ReadonlySet<string> {
  return new Set(version.split(/\s+/).slice(1).filter((word) => word.length > 0));
}

export function hasClientFeature(word: string, version: string = Protocol.clientVersion): boolean {
  return clientFeatures(version).has(word);
}
