import { describe, expect, it } from 'vitest';
import type { BridgeStore } from '../link/index.ts';
import { createSettingsStore, loadSettings, switchOn, uiStyleOf, appearanceOf } from './settings-store.ts';

function bridgeStore(settings: unknown, failing = false) {
  const writes: unknown[] = [];
  const store: BridgeStore = {
    get: (key) => (key === 'settings' ? settings : undefined),
    set: (_key, value) => {
      if (failing) throw new Error('quota');
      writes.push(value);
    },
    reset: () => {
      if (failing) throw new Error('quota');
    },
  };
  return { store, writes };
}

const STORED = { equipmentIcons: 'classic', realm: 'main', uiStyle: 'legacy' };

describe('loading the settings', () => {
  it.each([
    ['a known style is applied and stored', '?style=terminal', { ...STORED, uiStyle: 'terminal' }, true],
    ['a demo page uses the stored style', '?style=terminal&demo', STORED, false],
    ['an empty demo value still counts', '?demo=&style=java', STORED, false],
    ['an unknown style is ignored', '?style=fancy', STORED, false],
    ['no parameters', '', STORED, false],
  ])('%s', (_name, query, expected, written) => {
    const { store, writes } = bridgeStore({ ...STORED });
    expect(loadSettings(createSettingsStore(store), `http://page.test/index.html${query}`)).toEqual(expected);
    expect(writes).toEqual(written ? [expected] : []);
  });

  it('keeps the style when the write back fails', () => {
    const { store } = bridgeStore({ ...STORED }, true);
    expect(loadSettings(createSettingsStore(store), 'http://page.test/?style=original').uiStyle).toBe('original');
  });

  it.each([null, 'modern', [1, 2], 42])('reads a damaged record (%j) as the defaults', (damaged) => {
    const { store } = bridgeStore(damaged);
    expect(loadSettings(createSettingsStore(store), 'http://page.test/')).toEqual({ equipmentIcons: 'modern', realm: 'main' });
  });

  it('reads a failing store as nothing and ignores failing writes', () => {
    const failing: BridgeStore = {
      get: () => {
        throw new Error('gone');
      },
      set: () => {
        throw new Error('gone');
      },
      reset: () => {
        throw new Error('gone');
      },
    };
    const s = createSettingsStore(failing);
    expect(s.get('settings')).toBeUndefined();
    expect(() => s.set('settings', {})).not.toThrow();
    expect(() => s.reset('settings')).not.toThrow();
  });
});

describe('setting readers', () => {
  it.each([
    [{}, 'modern'],
    [{ uiStyle: 'java' }, 'java'],
    [{ uiStyle: 'Terminal' }, 'modern'],
  ])('uiStyle of %j is %s', (settings, style) => {
    expect(uiStyleOf(settings)).toBe(style);
  });

  it.each([
    [{ appearance: 'khazad' }, 'khazad'],
    [{ appearance: 'neon' }, 'dark'],
    [{}, 'dark'],
  ])('appearance of %j is %s', (settings, appearance) => {
    expect(appearanceOf(settings)).toBe(appearance);
  });

  it.each<[Record<string, unknown>, boolean]>([
    [{}, true],
    [{ weather: false }, false],
    [{ weather: 'false' }, true],
    [{ weather: 0 }, true],
  ])('weather switch of %j is %s', (settings, on) => {
    expect(switchOn(settings, 'weather')).toBe(on);
  });
});
