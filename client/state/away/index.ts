export { AWAY_LOGIN_KEY, AWAY_RESUME_KEY } from './keys.ts';
export {
  createRestartResume,
  attemptWait,
  RESUME_NOTE_TEXT,
  RESUME_LIMIT_MS,
  RESUME_PASS_KEY,
  RESUME_SINCE_KEY,
  type RestartResume,
  type ResumeNote,
  type ResumeNotes,
} from './restart-resume.ts';
export {
  createAway,
  isPhoneLike,
  readResumeRecord,
  RESUME_RECORD_MS,
  BACK_FOLLOW_UP_MS,
  type Away,
  type ResumeRecord,
  type LoginRecord,
} from './away.ts';
export { createAutoSignIn, decideAnswer, learnedLogin, characterLabel, ANSWER_DELAY_MS } from './auto-sign-in.ts';
export { createStuckDetector, hasChoice, STUCK_LIMIT_MS } from './stuck.ts';
export {
  resumeBanner,
  stuckBanner,
  resumeBannerText,
  RESUME_BANNER_ID,
  STUCK_BANNER_ID,
  STUCK_TEXT,
  BRING_BACK_TEXT,
  type BannerLook,
} from './banners.ts';
export { keepInPlay, type KeepInPlay, type KeepInPlayOptions } from './keep-in-play.ts';
