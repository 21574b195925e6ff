import { render, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { ChatText } from './ChatText.tsx';

describe('a chat text before the Markdown parser is loaded', () => {
  it('is drawn plain with its links, then again as Markdown once the parser arrives', async () => {
    const { container } = render(<ChatText text="**bold** <b>x</b> https://talvane.example/a" />);
    expect(container.textContent).toBe('**bold** <b>x</b> https://talvane.example/a');
    expect(container.querySelector('b')).toBeNull();
    expect(container.querySelector('a')?.getAttribute('href')).toBe('https://talvane.example/a');
    await waitFor(() => expect(container.querySelector('strong')?.textContent).toBe('bold'));
    expect(container.querySelector('b')).toBeNull();
    expect(container.querySelector('a')?.getAttribute('href')).toBe('https://talvane.example/a');
  });
});
