// Renders screen parts against a real store and recording services.
import { ChakraProvider } from '@chakra-ui/react';
import { render } from '@testing-library/react';
import { MotionGlobalConfig } from 'framer-motion';
import type { ReactElement } from 'react';
import { Provider } from 'react-redux';
import { createClientStore, setCurrent, type ClientState, type DialogKind } from '../state/index.ts';
import { modernTheme } from './kit/themes.ts';
import { ScreenServicesProvider, defaultServices, type ScreenServices } from './kit/services.tsx';

// The test page has no real animation engine: canceled animations would surface as errors.
MotionGlobalConfig.skipAnimations = true;

export interface Recorded {
  answers: string[];
  cancels: number;
  pager: string[];
  opened: string[];
  reloads: number;
}

export function recordingServices(overrides: Partial<ScreenServices> = {}): { services: ScreenServices; recorded: Recorded } {
  const recorded: Recorded = { answers: [], cancels: 0, pager: [], opened: [], reloads: 0 };
  const services: ScreenServices = {
    ...defaultServices,
    sendAnswer: (a) => recorded.answers.push(String(a)),
    sendCancel: () => void recorded.cancels++,
    scoreboard: {
      prev: () => void recorded.pager.push('prev'),
      next: () => void recorded.pager.push('next'),
      clear: () => void recorded.pager.push('clear'),
    },
    openExternal: (url) => void recorded.opened.push(url),
    reload: () => void recorded.reloads++,
    takePlannedMove: () => null,
    siteOrigin: 'https://site.example',
    ...overrides,
  };
  return { services, recorded };
}

export function renderScreen(ui: ReactElement, options: { state?: Partial<ClientState>; services?: Partial<ScreenServices> } = {}) {
  const store = createClientStore({ preloaded: options.state });
  const { services, recorded } = recordingServices(options.services);
  const view = render(
    <Provider store={store}>
      <ChakraProvider theme={modernTheme()}>
        <ScreenServicesProvider services={services}>{ui}</ScreenServicesProvider>
      </ChakraProvider>
    </Provider>,
  );
  return { ...view, store, recorded, services };
}

export function openDialog(store: ReturnType<typeof createClientStore>, type: DialogKind, data: unknown): void {
  store.dispatch(setCurrent({ type, data }));
}
