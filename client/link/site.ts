import type { SiteConfig } from '../../tools/site-config.ts';

declare const __TALVANE_SITE__: SiteConfig;

/** The game's web site and realm hosts this build was made for (chosen at build time). */
export const site: SiteConfig = __TALVANE_SITE__;

/** The product version; the handshake's client version starts with "desktop-" and this. */
export const appVersion = '1.6.19';
