// Renders realm views against a real store, with the kit set up and chat lines recorded.
import { ChakraProvider } from '@chakra-ui/react';
import { cleanup, render } from '@testing-library/react';
import { afterEach } from 'vitest';
import { MotionGlobalConfig } from 'framer-motion';
import type { ReactElement } from 'react';
import { Provider } from 'react-redux';
import { createClientStore, type ClientState } from '../state/index.ts';
import { modernTheme } from '../screen/kit/themes.ts';
import { ScreenServicesProvider, defaultServices, type ScreenServices } from '../screen/kit/services.tsx';

MotionGlobalConfig.skipAnimations = true;
afterEach(cleanup);

export function renderRealm(ui: ReactElement, state: Partial<ClientState> = {}, overrides: Partial<ScreenServices> = {}) {
  const store = createClientStore({ preloaded: state });
  const chat: string[] = [];
  const answers: string[] = [];
  const services: ScreenServices = {
    ...defaultServices,
    sendChat: (text: string) => void chat.push(text),
    sendAnswer: (a) => void answers.push(String(a)),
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
  return { ...view, store, chat, answers };
}
