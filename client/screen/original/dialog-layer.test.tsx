import { act, cleanup, render, screen } from '@testing-library/react';
import { Provider } from 'react-redux';
import { afterEach, describe, expect, it } from 'vitest';
import { createClientStore, ravensOpen, setCurrent, setMfaSetupUri, type DialogKind } from '../../state/index.ts';
import { DialogLayer, type DialogLook } from '../dialogs/DialogLayer.tsx';
import { ScreenServicesProvider } from '../kit/services.tsx';
import { recordingServices } from '../testing.tsx';

function renderLayer(look: DialogLook) {
  const store = createClientStore();
  render(
    <Provider store={store}>
      <ScreenServicesProvider services={recordingServices().services}>
        <DialogLayer look={look} />
      </ScreenServicesProvider>
    </Provider>,
  );
  return store;
}

// The original screen asks these in its own lines; a window asking them too would take the keys.
describe('the dialog layer under the original screen', () => {
  afterEach(cleanup);

  it.each([
    ['a string question', 'original', false, 'string', 'Your word?', undefined],
    ['a password question', 'original', false, 'password', 'Your password?', undefined],
    ['a password question with a set-up address', 'original', true, 'password', 'Your code?', 'otpauth://totp/x'],
    ['the account name question', 'original', true, 'string', 'What is the name of your account?', undefined],
    ['a string question', 'modern', true, 'string', 'Your word?', undefined],
  ] as const)('%s in the %s style opens a window: %s', async (_what, look, window, type, question, setup) => {
    const store = renderLayer(look);
    act(() => {
      if (setup) store.dispatch(setMfaSetupUri(setup));
      store.dispatch(setCurrent({ type: type as DialogKind, data: question }));
    });
    if (window) expect(await screen.findByRole('dialog', {}, { timeout: 2000 })).not.toBeNull();
    else {
      await new Promise((resolve) => setTimeout(resolve, 100));
      expect(screen.queryByRole('dialog')).toBeNull();
    }
  });

  it('still shows the windows no line can: an error', async () => {
    const store = renderLayer('original');
    act(() => {
      store.dispatch(setCurrent({ type: 'error', data: 'The realm fell silent.' }));
    });
    expect(await screen.findByRole('dialog', { name: 'Error' }, { timeout: 2000 })).not.toBeNull();
  });

  it('leaves the ravens to the screen text', async () => {
    const store = renderLayer('original');
    act(() => {
      store.dispatch(ravensOpen());
    });
    await new Promise((resolve) => setTimeout(resolve, 100));
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
