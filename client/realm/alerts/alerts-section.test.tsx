import { ChakraProvider } from '@chakra-ui/react';
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { MotionGlobalConfig } from 'framer-motion';
import type { ReactElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { modernTheme } from '../../screen/kit/themes.ts';
import { ALERTS_KEY, type Alerts } from './alerts.ts';
import { AlertsSection } from './AlertsSection.tsx';

function fakeAlerts(subscribed: boolean): Alerts & { calls: string[][] } {
  const calls: string[][] = [];
  let on = subscribed;
  return {
    calls,
    keep: () => {},
    pushTicket: 'ab'.repeat(32),
    available: () => true,
    currentSubscription: async () => (on ? ({ endpoint: 'e' } as PushSubscription) : null),
    postPushAction: async () => ({}),
    turnAlertsOn: async (categories) => {
      calls.push([...categories]);
      on = true;
    },
    turnAlertsOff: async () => {
      on = false;
    },
  };
}

MotionGlobalConfig.skipAnimations = true;

const renderScreen = (ui: ReactElement) => render(<ChakraProvider theme={modernTheme()}>{ui}</ChakraProvider>);

afterEach(() => {
  cleanup();
  localStorage.clear();
  vi.unstubAllGlobals();
});

const box = (name: RegExp) => screen.getByRole('checkbox', { name }) as HTMLInputElement;

describe('the alerts section', () => {
  it('is not drawn where alerts are not available', () => {
    const alerts = { ...fakeAlerts(false), available: () => false };
    const { container } = renderScreen(<AlertsSection alerts={alerts} />);
    expect(container.textContent).toBe('');
  });

  it.each(['{"ravens":false}', 'not json'])('a stored choice of %j ticks every category', (stored) => {
    localStorage.setItem(ALERTS_KEY, stored);
    renderScreen(<AlertsSection alerts={fakeAlerts(false)} />);
    expect([box(/^Ravens/).checked, box(/^Bounties/).checked, box(/^The realm/).checked]).toEqual([true, true, true]);
  });

  it('with nothing ticked, "Turn alerts on" is disabled', () => {
    localStorage.setItem(ALERTS_KEY, '["ravens"]');
    renderScreen(<AlertsSection alerts={fakeAlerts(false)} />);
    const button = screen.getByRole('button', { name: 'Turn alerts on' }) as HTMLButtonElement;
    expect(button.disabled).toBe(false);
    fireEvent.click(box(/^Ravens/));
    expect(button.disabled).toBe(true);
  });

  it('while subscribed, unticking the last category sends an empty list', async () => {
    vi.stubGlobal('Notification', { permission: 'granted' });
    localStorage.setItem(ALERTS_KEY, '["realm"]');
    const alerts = fakeAlerts(true);
    renderScreen(<AlertsSection alerts={alerts} />);
    await screen.findByRole('button', { name: 'Turn alerts off' });
    fireEvent.click(box(/^The realm/));
    await waitFor(() => expect(alerts.calls).toEqual([[]]));
    expect(await screen.findByText('Alerts updated')).toBeTruthy();
  });
});
