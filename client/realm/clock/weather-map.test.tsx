import { act, fireEvent, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { renderRealm } from '../testing.tsx';
import { WeatherMapBody, WeatherMapDialog } from './WeatherMapDialog.tsx';
import { readSky } from './weather.ts';
import { setWeatherMapOpen } from './weather-open.ts';

describe('the weather map', () => {
  it.each([
    ['drawing', 'The map is being drawn…'],
    ['failed', 'The map could not be fetched just now. Try again in a moment.'],
    ['quiet', 'The realm is quiet: the map shows when the game is running.'],
  ] as const)('waits with one line: %s', (status, line) => {
    const { container } = renderRealm(<WeatherMapBody reading={{ status, sky: null }} />);
    expect(container.textContent).toBe(line);
  });

  it('draws every land with its tooltip, the summary and the lands with heroes', () => {
    const sky = readSky({
      lands: [
        { land: 'Angmar', heroes: 2, weather: 'snow:1' },
        { land: 'the heart of the realm', heroes: 1, weather: 'rain' },
      ],
      shadow: { land: 'Angmar', x: 3, y: 4 },
      star: 'Umbar',
    });
    const { container } = renderRealm(<WeatherMapBody reading={{ status: 'map', sky }} />);
    const lands = container.querySelectorAll('path[data-land]');
    expect(lands).toHaveLength(25);
    const angmar = container.querySelector('path[data-land="Angmar"]')!;
    expect(angmar.getAttribute('fill')).toBe('#46546a');
    fireEvent.mouseMove(angmar, { clientX: 10, clientY: 10 });
    expect(screen.getByRole('tooltip').textContent).toBe('Angmar: a whiteout, 2 heroes');
    expect(container.textContent).toContain('🐉');
    expect(container.textContent).toContain('⭐');
    expect(container.querySelector('.weather-summary')?.textContent).toBe(
      '3 heroes are out in Middle-earth now. 🐉 The Shadow of Ancalagon is abroad in Angmar, at (3, 4). ⭐ A fallen star lies unfound in Umbar: /star shows the way.',
    );
    expect([...container.querySelectorAll('.weather-lands li')].map((li) => li.textContent)).toEqual([
      '🌧️ The heart of the realm: 1 hero, under rain',
      '🌨️ Angmar: 2 heroes, under a whiteout',
    ]);
  });

  it('opens from the shared switch, asks the site once, and aborts when closed', () => {
    const signals: AbortSignal[] = [];
    const fetch = vi.fn((_url: string, init: RequestInit) => {
      signals.push(init.signal!);
      return new Promise<Response>(() => {});
    });
    vi.stubGlobal('fetch', fetch);
    const { container } = renderRealm(<WeatherMapDialog />);
    expect(screen.queryByTestId('weather-map')).toBeNull();
    act(() => setWeatherMapOpen(true));
    expect(screen.getByTestId('weather-map').textContent).toContain('The map is being drawn…');
    // Nothing inside takes focus, so the scrolling body is a tab stop of its own.
    expect(screen.getByTestId('weather-map').querySelector('.chakra-modal__body')?.getAttribute('tabindex')).toBe('0');
    expect(fetch.mock.calls.map(([url]) => url)).toEqual(['https://site.example/realm-sky.php?map=1']);
    act(() => setWeatherMapOpen(false));
    expect(container.ownerDocument.querySelector('[data-testid="weather-map"]')).toBeNull();
    expect(signals[0].aborted).toBe(true);
    vi.unstubAllGlobals();
  });
});
