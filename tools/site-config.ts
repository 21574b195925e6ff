// The two sites a build can name. The development site is the realm simulator on loopback;
// its realm hosts differ (localhost / 127.0.0.1) so that the two realms stay distinguishable
// by host name on one machine.
export interface SiteConfig {
  kind: 'development' | 'production';
  origin: string;
  realmHosts: { main: string; test: string };
  port: number;
}

export function siteConfig(kind: string | undefined): SiteConfig {
  if (kind === 'production') {
    return {
      kind: 'production',
      origin: 'https://talvane5.net',
      realmHosts: { main: 'main.talvane5.net', test: 'test.talvane5.net' },
      port: 43302,
    };
  }
  if (kind === undefined || kind === '' || kind === 'development') {
    return {
      kind: 'development',
      origin: 'http://127.0.0.1:8043',
      realmHosts: { main: 'localhost', test: '127.0.0.1' },
      port: 43302,
    };
  }
  throw new Error(`Unknown site "${kind}": expected "development" or "production"`);
}
