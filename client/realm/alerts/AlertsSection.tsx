import { Button, Checkbox, useToast } from '@chakra-ui/react';
import { useCallback, useEffect, useState } from 'react';
import { alertCategories, chosenCategories, sharedAlerts, type Alerts } from './alerts.ts';

function storageOrNull(): Storage | null {
  try {
    return globalThis.localStorage;
  } catch {
    return null;
  }
}

/** The Sound tab's alerts switches; not drawn at all where alerts are not available. */
export function AlertsSection({ alerts = sharedAlerts() }: { alerts?: Alerts | null }) {
  if (!alerts?.available()) return null;
  return <AlertsControls alerts={alerts} />;
}

function AlertsControls({ alerts }: { alerts: Alerts }) {
  const toast = useToast();
  const [subscribed, setSubscribed] = useState(false);
  const [busy, setBusy] = useState(false);
  const [chosen, setChosen] = useState<string[]>(() => chosenCategories(storageOrNull()));

  const check = useCallback(async (withPermission: boolean) => {
    const subscription = await alerts.currentSubscription().catch(() => null);
    const granted = !withPermission || (globalThis as { Notification?: { permission?: string } }).Notification?.permission === 'granted';
    return subscription !== null && granted;
  }, [alerts]);

  useEffect(() => {
    let current = true;
    check(true).then((on) => current && setSubscribed(on));
    return () => {
      current = false;
    };
  }, [check]);

  const run = async (action: () => Promise<void>, report: string) => {
    setBusy(true);
    try {
      await action();
      toast({ title: report, status: 'success', position: 'top', duration: 3000 });
    } catch (error) {
      toast({ title: error instanceof Error ? error.message : String(error), status: 'error', position: 'top', duration: 6000, isClosable: true });
    } finally {
      setBusy(false);
      setSubscribed(await check(false));
    }
  };

  const toggle = (id: string, on: boolean) => {
    const next = alertCategories.map((c) => c.id).filter((c) => (c === id ? on : chosen.includes(c)));
    setChosen(next);
    if (subscribed) void run(() => alerts.turnAlertsOn(next), 'Alerts updated');
  };

  return (
    <div className="settings-field alerts-section">
      <div className="settings-field-label">Alerts</div>
      <div className="settings-hint">Get a notification on this device, even when the game is closed.</div>
      {alertCategories.map((category) => (
        <Checkbox
          key={category.id}
          display="flex"
          mt={2}
          isChecked={chosen.includes(category.id)}
          isDisabled={busy}
          onChange={(event) => toggle(category.id, event.target.checked)}
        >
          {category.label}{' '}
          <span className="alerts-detail">({category.detail})</span>
        </Checkbox>
      ))}
      {subscribed ? (
        <Button size="sm" mt={3} isLoading={busy} onClick={() => void run(() => alerts.turnAlertsOff(), 'Alerts are off on this device')}>
          Turn alerts off
        </Button>
      ) : (
        <Button
          size="sm"
          mt={3}
          isLoading={busy}
          isDisabled={chosen.length === 0}
          onClick={() => void run(() => alerts.turnAlertsOn(chosen), 'Alerts are on for this device')}
        >
          Turn alerts on
        </Button>
      )}
    </div>
  );
}
