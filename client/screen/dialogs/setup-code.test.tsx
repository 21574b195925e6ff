// The two-factor set-up code: the drawing is the encoder's code, and no address can take the
// password prompt down with it.
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import fc from 'fast-check';
import { encode } from 'uqr';
import { afterEach, describe, expect, it } from 'vitest';
import { DialogHost } from './DialogHost.tsx';
import { JavaDialogHost } from '../java/JavaDialogHost.tsx';
import { openDialog, renderScreen } from '../testing.tsx';
import { setMfaSetupUri } from '../../state/index.ts';
import { SCAN_TEXT, SetupCode } from '../../accounts/twofactor/SetupCode.tsx';
import { QUIET_ZONE, setupCodeMatrix, setupCodePath } from '../../accounts/twofactor/setup-code.ts';

afterEach(() => cleanup());

const ADDRESS = 'otpauth://totp/Talvane:frodo?secret=JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP&issuer=Talvane';
// Past the largest code's capacity at level L (2953 bytes).
const TOO_LONG = `otpauth://totp/Talvane:frodo?secret=${'A'.repeat(3000)}&issuer=Talvane`;

/** The dark modules a path draws, read back into a grid. */
function rasterise(path: string, size: number): boolean[][] {
  const grid = Array.from({ length: size }, () => Array<boolean>(size).fill(false));
  for (const m of path.matchAll(/M(\d+) (\d+)h(\d+)v1h-(\d+)z/g)) {
    const [x, y, w, back] = m.slice(1).map(Number);
    expect(back).toBe(w);
    for (let i = 0; i < w; i++) grid[y][x + i] = true;
  }
  expect(path.replace(/M(\d+) (\d+)h(\d+)v1h-(\d+)z/g, '')).toBe('');
  return grid;
}

describe('the set-up code drawing', () => {
  it.each([
    ['a set-up address', ADDRESS],
    ['a long account name', `otpauth://totp/Talvane:${'x'.repeat(400)}?secret=JBSWY3DP&issuer=Talvane`],
    ['letters outside ASCII', 'otpauth://totp/Talvane:Éowyn?secret=JBSWY3DP&issuer=Talvane'],
  ])('%s: the encoder’s level-L code with a four-module quiet zone, as one path', (_, address) => {
    const matrix = setupCodeMatrix(address)!;
    const reference = encode(address, { ecc: 'L', border: QUIET_ZONE });
    expect(matrix).toEqual(reference.data);
    // The version fixes the size; four light modules on each side.
    expect(matrix.length).toBe(17 + 4 * reference.version + 2 * QUIET_ZONE);
    const ring = [...matrix.slice(0, QUIET_ZONE), ...matrix.slice(-QUIET_ZONE)].flat();
    const sides = matrix.flatMap((row) => [...row.slice(0, QUIET_ZONE), ...row.slice(-QUIET_ZONE)]);
    expect([...ring, ...sides].some(Boolean)).toBe(false);
    expect(rasterise(setupCodePath(matrix), matrix.length)).toEqual(matrix);
  });

  it('draws 220 px square, black on white, with the scan text under it', () => {
    const { container } = render(<SetupCode address={ADDRESS} />);
    const svg = container.querySelector('svg')!;
    const size = setupCodeMatrix(ADDRESS)!.length;
    expect([svg.getAttribute('width'), svg.getAttribute('height'), svg.getAttribute('viewBox')]).toEqual(['220', '220', `0 0 ${size} ${size}`]);
    expect(container.querySelectorAll('path')).toHaveLength(1);
    expect(container.querySelector('rect')!.getAttribute('fill')).toBe('#ffffff');
    expect(container.querySelector('path')!.getAttribute('fill')).toBe('#000000');
    expect(screen.getByText(SCAN_TEXT)).toBeTruthy();
    // The address carries the secret: it is drawn, never written into the page.
    expect(container.innerHTML).not.toContain('JBSWY3DP');
  });

  it.each([
    ['too long for any code', TOO_LONG],
    ['a lone surrogate', 'otpauth://totp/Talvane:\ud800?secret=JBSWY3DP'],
  ])('an address %s gives no code and no error', (_, address) => {
    expect(setupCodeMatrix(address)).toBeNull();
    const { container } = render(<SetupCode address={address} />);
    expect(container.querySelector('svg')).toBeNull();
    expect(screen.getByText(SCAN_TEXT)).toBeTruthy();
  });

  it('no text up to 64 KiB throws or reaches the page as markup', () => {
    const text = fc.oneof(
      fc.string({ maxLength: 200 }),
      fc.string({ unit: 'grapheme', maxLength: 400 }),
      fc.string({ unit: 'binary', maxLength: 300 }),
      fc.tuple(fc.constantFrom('<', '"', '&', 'A', '\u00e9', '\ud800'), fc.integer({ min: 1, max: 64 * 1024 })).map(([c, n]) => c.repeat(n)),
    );
    fc.assert(
      fc.property(text, (address) => {
        const { container, unmount } = render(<SetupCode address={address} />);
        const tags = [...container.querySelectorAll('*')].map((el) => el.tagName.toLowerCase());
        expect(tags.filter((t) => !['div', 'svg', 'rect', 'path', 'p'].includes(t))).toEqual([]);
        expect(container.textContent).toBe(SCAN_TEXT);
        unmount();
      }),
      { numRuns: 60 },
    );
  });
});

describe.each([
  ['modal', () => <DialogHost />],
  ['legacy', () => <DialogHost legacy />],
  ['java', () => <JavaDialogHost />],
] as const)('the set-up code in the password prompt (%s look)', (_, Host) => {
  function ask(kind: 'password' | 'string', address: string) {
    const view = renderScreen(<Host />);
    act(() => {
      view.store.dispatch(setMfaSetupUri(address));
      openDialog(view.store, kind, 'Enter the code from your app:');
    });
    return view;
  }

  it('a password prompt after a set-up line shows the code above the field', () => {
    ask('password', ADDRESS);
    const box = screen.getByRole('dialog');
    const code = within(box).getByRole('img', { name: 'Set-up code' });
    const field = box.querySelector('input')!;
    expect(code.compareDocumentPosition(field) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    expect(within(box).getByText(SCAN_TEXT)).toBeTruthy();
  });

  it('a text prompt after a set-up line shows no code', () => {
    ask('string', ADDRESS);
    const box = screen.getByRole('dialog');
    expect(within(box).queryByRole('img', { name: 'Set-up code' })).toBeNull();
    expect(within(box).queryByText(SCAN_TEXT)).toBeNull();
  });

  it('an address too long to draw leaves the text and a working field', () => {
    const { recorded } = ask('password', TOO_LONG);
    const box = screen.getByRole('dialog');
    expect(within(box).queryByRole('img', { name: 'Set-up code' })).toBeNull();
    expect(within(box).getByText(SCAN_TEXT)).toBeTruthy();
    const field = box.querySelector('input')!;
    fireEvent.change(field, { target: { value: '123456' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(recorded.answers).toEqual(['123456']);
  });
});
