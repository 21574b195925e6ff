// Renders realm views against a real store, with the kit set up and services that record what
// would go out (screen/testing.tsx is a layer above, out of reach from here).
import { ChakraProvider } from '@chakra-ui/react';
import { cleanup, render } from '@testing-library/react';
import { afterEach } from 'vitest';
import { MotionGlobalConfig } from 'framer-motion';
import type { ReactElement } from 'react';
import { Provider } from 'react-redux';
import type { Answer } from '../link/index.ts';
import { createClientStore, type ClientState } from '../state/index.ts';
import { modernTheme } from '../screen/kit/themes.ts';
import { ScreenServicesProvider, defaultServices, type ScreenServices } from '../screen/kit/services.tsx';

MotionGlobalConfig.skipAnimations = true;
afterEach(cleanup);

export function renderRealm(ui: ReactElement, state: Partial<ClientState> = {}, overrides: Partial<ScreenServices> = {}) {
  const store = createClientStore({ preloaded: state });
  const chat: string[] = [];
  /** Every answer as sent, and 'cancel' for a cancel. */
  const sent: (Answer | 'cancel')[] = [];
  /** The answers as text. */
  const answers: string[] = [];
  const shared: number[] = [];
  const services: ScreenServices = {
    ...defaultServices,
    sendChat: (text: string) => void chat.push(text),
    sendAnswer: (a) => {
      sent.push(a);
      answers.push(String(a));
    },
    sendCancel: () => void sent.push('cancel'),
    shareCard: (id) => void shared.push(id),
    siteOrigin: 'https://site.example',
    ...overrides,
  };
  const view = render(
    <Provider store={store}>
      <ChakraProvider theme={modernTheme()}>
        <ScreenServicesProvider services={services}>{ui}</ScreenServicesProvider>
      </ChakraProvider>
    </Provider>,
  );
  return { ...view, store, chat, sent, answers, shared };
}
