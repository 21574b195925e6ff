// The page's stored records that keep a character in play across a reload. Named once here:
// the away logic writes them, and "Clear Saved Account Data" must remove the same keys.

/** localStorage: the account and character of the last sign-in, for "Continue as {name}". */
export const AWAY_LOGIN_KEY = 'talvane.away.login';

/** sessionStorage: the realm session to resume after a reload, for a limited time. */
export const AWAY_RESUME_KEY = 'talvane.away.resume';
