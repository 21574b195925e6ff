// The site's portrait list: the picture keys that have a portrait under images/monsters/. The
// cave troll is listed without a picture, as a site's list can run ahead of its files, so the
// client's fallback to the card's emblem is seen too.
export const PORTRAIT_SLUGS: readonly string[] = ['a-barrow-wight', 'the-witch-king-of-angmar', 'a-cave-troll'];

/** The one listed key whose picture is missing on purpose. */
export const LISTED_WITHOUT_PICTURE = 'a-cave-troll';
