// The site's portrait list: the picture keys that have a portrait under images/monsters/.
export const PORTRAIT_SLUGS: readonly string[] = ['a-barrow-wight', 'the-witch-king-of-angmar'];

/**
 * A key a site's list can hold before its picture exists. Only a test that wants the client's
 * fallback to the card's emblem lists it (`sim.site.portraitSlugs`): every page would otherwise
 * log the missing picture as a failed load, which other journeys count as an error.
 */
export const LISTED_WITHOUT_PICTURE = 'a-cave-troll';

/** The list as it stands when it runs ahead of the files. */
export const PORTRAIT_SLUGS_AHEAD: readonly string[] = [...PORTRAIT_SLUGS, LISTED_WITHOUT_PICTURE];
