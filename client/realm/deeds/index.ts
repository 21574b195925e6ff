// Deeds, titles, orders and banners: the parts screens mount on their first frame. The window is
// built with the kit and mounted by the late dialog layer directly.
export {
  deedComplete,
  deedPercent,
  deedProgressText,
  deedStars,
  deedBar,
  deedTotals,
  deedLine,
  parseDeedCommand,
  requestDeeds,
  wearTitle,
  MAX_STARS,
  type DeedCommand,
  type DeedTotals,
} from './deeds.ts';
export { OrderBanner } from './OrderBanner.tsx';
export { DeedsButton, DEEDS_LABEL } from './DeedsButton.tsx';
export { TerminalDeedsView } from './TerminalDeedsView.tsx';
export { useLedger } from './use-ledger.ts';
