// Renders realm views against a real store and recording services (screen/testing.tsx is a layer
// above, out of reach from here).
import { ChakraProvider } from '@chakra-ui/react';
import { render } from '@testing-library/react';
import { MotionGlobalConfig } from 'framer-motion';
import type { ReactElement } from 'react';
import { Provider } from 'react-redux';
import { createClientStore, type ClientState } from '../state/index.ts';
import { modernTheme } from '../screen/kit/themes.ts';
import { ScreenServicesProvider, defaultServices, type ScreenServices } from '../screen/kit/services.tsx';

MotionGlobalConfig.skipAnimations = true;

export function renderRealm(ui: ReactElement, options: { state?: Partial<ClientState>; services?: Partial<ScreenServices> } = {}) {
  const store = createClientStore({ preloaded: options.state });
  const chat: string[] = [];
  const answers: string[] = [];
  const services: ScreenServices = {
    ...defaultServices,
    sendChat: (t) => void chat.push(t),
    sendAnswer: (a) => void answers.push(String(a)),
    ...options.services,
  };
  const view = render(
    <Provider store={store}>
      <ChakraProvider theme={modernTheme()}>
        <ScreenServicesProvider services={services}>{ui}</ScreenServicesProvider>
      </ChakraProvider>
    </Provider>,
  );
  return { ...view, store, chat, answers };
}
