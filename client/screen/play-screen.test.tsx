import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { Provider } from 'react-redux';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createClientStore, setButtons, setCurrent } from '../state/index.ts';
import { PlayScreen } from './PlayScreen.tsx';
import { recordingServices } from './testing.tsx';

// Loading the dialog layer means transforming the whole component kit the first time a test
// asks for it; on a busy machine that alone can take several seconds.
const LAYER_WAIT = { timeout: 20_000 };

describe('the play screen', { timeout: 40_000 }, () => {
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
    expect(screen.queryByText('Connection Failed')).toBeNull();
    expect((await screen.findByRole('dialog', { name: 'Connection Failed' }, LAYER_WAIT)).textContent).toContain('Connection Failed');
    expect(onFirstShow).toHaveBeenCalledTimes(1);
  });

  // A question that arrives before the dialogs are loaded owns the keys from the start: the
  // buttons behind it belong to the realm's previous question.
  it.each([
    ['a queued question', [], true],
    ['no question', ['0'], false],
  ] as const)('with %s, digit keys before and after the dialogs load answer %j', async (_what, answers, asked) => {
    const store = createClientStore();
    store.dispatch(setButtons(['Yes', 'No', '', '', '', '', '', ''], false));
    if (asked) store.dispatch(setCurrent({ type: 'string', data: 'Your name?' }));
    const { services, recorded } = recordingServices();
    render(
      <Provider store={store}>
        <PlayScreen services={services} />
      </Provider>,
    );
    fireEvent.keyDown(window, { key: '1', code: 'Digit1' });
    if (asked) await screen.findByText('Your name?', {}, LAYER_WAIT);
    else await new Promise((resolve) => setTimeout(resolve, 250));
    fireEvent.keyDown(window, { key: '1', code: 'Digit1' });
    expect(recorded.answers).toEqual(answers);
  });
});
