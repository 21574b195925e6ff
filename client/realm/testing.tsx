// Rendering a realm view over a real store, with services that record what would go out.
import { render } from '@testing-library/react';
import type { ReactElement } from 'react';
import { Provider } from 'react-redux';
import type { Answer } from '../link/index.ts';
import { defaultServices, ScreenServicesProvider, type ScreenServices } from '../screen/kit/services.tsx';
import { createClientStore, type ClientState } from '../state/index.ts';

export function renderRealm(ui: ReactElement, state: Partial<ClientState> = {}, services: Partial<ScreenServices> = {}) {
  const store = createClientStore({ preloaded: state });
  const sent: (Answer | 'cancel')[] = [];
  const chat: string[] = [];
  const shared: number[] = [];
  const all: ScreenServices = {
    ...defaultServices,
    sendAnswer: (a) => void sent.push(a),
    sendCancel: () => void sent.push('cancel'),
    sendChat: (t) => void chat.push(t),
    shareCard: (id) => void shared.push(id),
    ...services,
  };
  const view = render(
    <Provider store={store}>
      <ScreenServicesProvider services={all}>{ui}</ScreenServicesProvider>
    </Provider>,
  );
  return { ...view, store, sent, chat, shared };
}
