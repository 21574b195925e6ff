// The realm's own views of its big moments, and the rules other parts of the screen share.
export { isTypedEncounterLive, typedEncounterEnd, useStillBefore, isGameRunning, chooseClaim, wagerRange, ENCOUNTER_GRACE_MS, type Claim, type ClaimInput, type WagerRange } from './claims.ts';
