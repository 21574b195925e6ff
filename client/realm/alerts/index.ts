// The alerts logic for other folders; the settings dialog imports `AlertsSection.tsx` itself, so
// the component kit never comes with the ticket wiring on the first frame.
export {
  alertCategories,
  alertsAvailable,
  chosenCategories,
  createAlerts,
  decodeBase64Url,
  pageAlertsEnv,
  pageAlertsFor,
  sharedAlerts,
  ALERTS_KEY,
  MESSAGES as ALERT_MESSAGES,
  type Alerts,
  type AlertsEnv,
} from './alerts.ts';
