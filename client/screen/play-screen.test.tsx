import { cleanup, render, screen } from '@testing-library/react';
import { Provider } from 'react-redux';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createClientStore, setCurrent } from '../state/index.ts';
import { PlayScreen } from './PlayScreen.tsx';
import { recordingServices } from './testing.tsx';

describe('the play screen', () => {
  afterEach(cleanup);

  it('draws the screen at once and the dialogs after its first frame, with any dialog asked for before', async () => {
    const store = createClientStore();
    store.dispatch(setCurrent({ type: 'connectionFailed', data: null }));
    const onFirstShow = vi.fn();
    const { container } = render(
      <Provider store={store}>
        <PlayScreen services={recordingServices().services} onFirstShow={onFirstShow} />
      </Provider>,
    );
    expect(container.querySelector('.ui-modern')).not.toBeNull();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect((await screen.findByRole('dialog', {}, { timeout: 2000 })).textContent).toContain('Connection Failed');
    expect(onFirstShow).toHaveBeenCalledTimes(1);
  });
});
