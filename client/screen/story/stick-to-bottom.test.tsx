import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { addMessage } from '../../state/index.ts';
import { STICK_DISTANCE } from '../kit/index.ts';
import { renderScreen } from '../testing.tsx';
import { JavaStoryPane, ModernStoryPane } from './StoryPanes.tsx';

const ROW_HEIGHT = 20;
const VIEW_HEIGHT = 400;
const story = (n: number) => Array.from({ length: n }, (_, i) => `line ${i}`);

// The test page lays nothing out: the list gets the heights its rows would have.
function layOut(list: HTMLElement, rowSelector: string) {
  let top = 0;
  const height = () => list.querySelectorAll(rowSelector).length * ROW_HEIGHT;
  Object.defineProperty(list, 'scrollHeight', { configurable: true, get: height });
  Object.defineProperty(list, 'clientHeight', { configurable: true, get: () => VIEW_HEIGHT });
  Object.defineProperty(list, 'scrollTop', {
    configurable: true,
    get: () => top,
    set: (v: number) => (top = Math.max(0, Math.min(v, height() - VIEW_HEIGHT))),
  });
  const end = () => height() - VIEW_HEIGHT;
  return {
    end,
    /** The reader scrolls the list to `to`. */
    async scroll(to: number) {
      top = to;
      await act(async () => void fireEvent.scroll(list));
    },
  };
}

const settle = () => act(async () => new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));

const PANES = [
  ['modern', ModernStoryPane, '.story-line', 'new-messages'],
  ['java', JavaStoryPane, '.tj-line', 'new-messages new-messages-light'],
] as const;

describe.each(PANES)('the %s story follows its end', (_style, Pane, rowSelector, buttonClass) => {
  afterEach(cleanup);

  async function pane() {
    const view = renderScreen(<Pane />, { state: { messages: story(30) } });
    const list = view.getByRole('log');
    const geometry = layOut(list, rowSelector);
    const add = async (line: string) => {
      await act(async () => void view.store.dispatch(addMessage(line)));
      await settle();
    };
    const newMessages = () => screen.queryByRole('button', { name: 'Go to the newest messages' });
    // The list starts stuck to its end.
    await add('first of the test');
    expect(list.scrollTop).toBe(geometry.end());
    return { list, add, newMessages, ...geometry };
  }

  it('stays at the newest line as lines come, with no "New messages"', async () => {
    const { list, add, end, newMessages } = await pane();
    for (const line of ['one', 'two', 'three']) {
      await add(line);
      expect(list.scrollTop).toBe(end());
    }
    expect(newMessages()).toBeNull();
  });

  it('leaves a reader who scrolled up where they are, and offers the way back', async () => {
    const { list, add, scroll, end, newMessages } = await pane();
    await scroll(100);
    expect(newMessages()).toBeNull();
    await add('while reading');
    expect(list.scrollTop).toBe(100);
    const button = newMessages()!;
    expect(button.textContent).toBe('↓ New messages');
    expect(button.className).toBe(buttonClass);

    fireEvent.click(button);
    await settle();
    expect(newMessages()).toBeNull();
    expect(list.scrollTop).toBe(end());
    // Stuck again: the next line is followed.
    await add('after pressing it');
    expect(list.scrollTop).toBe(end());
    expect(newMessages()).toBeNull();
  });

  it('counts a scroll back to within the distance of the end as being there', async () => {
    const { add, scroll, end, newMessages } = await pane();
    await scroll(end() - STICK_DISTANCE);
    await add('just out of reach');
    expect(newMessages()).not.toBeNull();
    await scroll(end() - STICK_DISTANCE + 1);
    expect(newMessages()).toBeNull();
  });
});
