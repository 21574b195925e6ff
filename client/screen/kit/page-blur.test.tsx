import { cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { PageBlur, usePageBlur } from './page-blur.ts';

function Window({ px, active = true }: { px: number; active?: boolean }) {
  usePageBlur(px, active);
  return null;
}

describe('the page blurred beneath windows', () => {
  let root: HTMLElement;
  beforeEach(() => {
    root = document.body.appendChild(Object.assign(document.createElement('div'), { id: 'root' }));
  });
  afterEach(() => {
    cleanup();
    root.remove();
  });
  const blurred = () => (root.classList.contains('page-blurred') ? root.style.getPropertyValue('--page-blur') : null);

  it('stays blurred until the last window closes, at the largest radius open', () => {
    const a = render(<Window px={3} />);
    expect(blurred()).toBe('3px');
    const b = render(<PageBlur px={6} />);
    expect(blurred()).toBe('6px');
    b.unmount();
    expect(blurred()).toBe('3px');
    a.rerender(<Window px={3} active={false} />);
    expect(blurred()).toBeNull();
    a.rerender(<Window px={3} />);
    expect(blurred()).toBe('3px');
    a.unmount();
    expect(blurred()).toBeNull();
  });

  it.each([0, -2, Number.NaN])('a radius of %s blurs nothing', (px) => {
    render(<Window px={px} />);
    expect(blurred()).toBeNull();
  });
});
