// Which road a passkey step takes. The ceremony can run in the page only where the page is the
// game's own secure site: a passkey is bound to the site's domain, so anywhere else (the desktop's
// own scheme, a plain http page, a look-alike domain) the player's browser does it on the site.

export type PasskeyRoad = 'page' | 'browser';

/** The game's own web domains; their subdomains count too. */
export const GAME_WEB_DOMAINS: readonly string[] = ['talvane5.net', 'talvane5.com'];

/** The host is one of the game's domains, or a subdomain of one (at a dot, not a look-alike). */
export function isGameDomain(hostname: string): boolean {
  const host = hostname.toLowerCase().replace(/\.$/, '');
  return GAME_WEB_DOMAINS.some((domain) => host === domain || host.endsWith(`.${domain}`));
}

export interface PageAddress {
  protocol: string;
  hostname: string;
}

export function passkeyRoad(page: PageAddress, webAuthn: boolean): PasskeyRoad {
  return page.protocol === 'https:' && webAuthn && isGameDomain(page.hostname) ? 'page' : 'browser';
}

/** Whether this web view offers WebAuthn at all. */
export function offersWebAuthn(win: { PublicKeyCredential?: unknown; navigator?: { credentials?: unknown } }): boolean {
  const credentials = win.navigator?.credentials as { create?: unknown; get?: unknown } | undefined;
  return typeof win.PublicKeyCredential === 'function' && typeof credentials?.create === 'function' && typeof credentials.get === 'function';
}
