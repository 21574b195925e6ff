// The realm windows in a style's own dialog layer, for the styles whose screens do not place the
// corner buttons yet: the real layer, buttons and store, driven through `window.looksTest`.
import { createRoot } from 'react-dom/client';
import { Provider } from 'react-redux';
import { ActionType as T, createClientStore, type DeedCard } from '../../../client/state/index.ts';
import { applyPalette, defaultServices, ScreenServicesProvider } from '../../../client/screen/kit/index.ts';
import { CornerButtons } from '../../../client/screen/corner-buttons.tsx';
import { DialogLayer, type DialogLook } from '../../../client/screen/dialogs/DialogLayer.tsx';
import '../../../client/screen/screen.css';

const chat: string[] = [];

const looksTest = {
  chat,
  show(look: DialogLook, siteOrigin: string, cards: DeedCard[]) {
    applyPalette('dark');
    document.documentElement.setAttribute('data-style', look);
    const store = createClientStore({});
    const services = {
      ...defaultServices,
      siteOrigin,
      sendChat(text: string) {
        chat.push(text);
        // The realm's answer to a reading of the ledger, as the demo realm gives it.
        if (text === '/deedcards') {
          setTimeout(() => {
            for (const card of cards) store.dispatch({ type: T.DEED_CARD, card });
            store.dispatch({ type: T.DEED_END, bonus: { xp: 5, gold: 3, gear: 1 }, wearing: 'Wight-bane' });
          }, 20);
        }
      },
    };
    const root = document.createElement('div');
    document.body.appendChild(root);
    createRoot(root).render(
      <Provider store={store}>
        <ScreenServicesProvider services={services}>
          <div className={`ui-${look}`} style={{ padding: 12 }}>
            <div className="looks-corner" style={{ display: 'flex', gap: 12 }}>
              <CornerButtons look={look} />
            </div>
            <DialogLayer look={look} />
          </div>
        </ScreenServicesProvider>
      </Provider>,
    );
  },
};

(window as unknown as { looksTest: typeof looksTest }).looksTest = looksTest;
