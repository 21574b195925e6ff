import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { useSelector } from 'react-redux';
import { afterFirstPaint } from '../link/index.ts';
import { isUiStyle, type ClientState } from '../state/index.ts';
import { DARK_SCHEME_QUERY, applyPalette, effectiveAppearance } from './kit/index.ts';
import type { DialogLook } from './dialogs/DialogLayer.tsx';
import { JavaScreen } from './java/JavaScreen.tsx';
import { useMediaQuery } from './layout-mode.ts';
import { LegacyScreen } from './legacy/LegacyScreen.tsx';
import { ModernScreen } from './modern/ModernScreen.tsx';
import { OriginalScreen } from './original/OriginalScreen.tsx';
import { TerminalScreen } from './terminal/TerminalScreen.tsx';
import { ScreenServicesProvider, type ScreenServices } from './kit/services.tsx';
import { WeatherLayer } from '../realm/effects/index.ts';
import './screen.css';

const selectUiStyle = (s: ClientState) => s.settings.uiStyle;
const selectAppearance = (s: ClientState) => s.settings.appearance;
const selectSeason = (s: ClientState) => s.realmClock.season;

/** Keeps the document's palette on the effective appearance, changed before the next paint. */
function useAppliedAppearance(uiStyle: unknown) {
  const appearance = useSelector(selectAppearance);
  const season = useSelector(selectSeason);
  const prefersDark = useMediaQuery(DARK_SCHEME_QUERY);
  const canAsk = typeof window !== 'undefined' && typeof window.matchMedia === 'function';
  const palette = effectiveAppearance({ uiStyle, appearance, prefersDark: canAsk ? prefersDark : null, season });
  useLayoutEffect(() => {
    applyPalette(palette);
  }, [palette]);
}

const selectDialogAsked = (s: ClientState) => s.dialog.type !== undefined;

type DialogLayerModule = typeof import('./dialogs/DialogLayer.tsx');
const DIALOG_LAYER_ATTEMPTS = 3;
const DIALOG_LAYER_RETRY_MS = 1000;
let dialogLayer: Promise<DialogLayerModule> | null = null;

/**
 * The dialogs and overlays, loaded once the first frame is on screen. The screens are plain
 * elements with their own style sheets; running and setting up the component kit costs the
 * start-up tens of milliseconds that no first frame needs. A dialog asked for before then waits
 * in the store and shows as soon as the layer is there.
 */
function LateDialogs({ look, overlays }: { look: DialogLook; overlays?: ReactNode }) {
  const [layer, setLayer] = useState<DialogLayerModule | 'failed' | null>(null);
  const asked = useSelector(selectDialogAsked);
  useEffect(() => {
    let mounted = true;
    let retry: ReturnType<typeof setTimeout> | undefined;
    const load = (attempt: number) => {
      dialogLayer ??= import('./dialogs/DialogLayer.tsx');
      dialogLayer.then(
        (module) => {
          if (mounted) setLayer(module);
        },
        (error: unknown) => {
          // The layer is a script file of its own; a fetch that failed once may work again.
          dialogLayer = null;
          console.error('The dialogs could not be loaded:', error);
          if (!mounted) return;
          if (attempt < DIALOG_LAYER_ATTEMPTS) retry = setTimeout(() => load(attempt + 1), DIALOG_LAYER_RETRY_MS);
          else setLayer('failed');
        },
      );
    };
    const cancelFirst = afterFirstPaint(() => load(1));
    return () => {
      mounted = false;
      cancelFirst();
      clearTimeout(retry);
    };
  }, []);
  if (layer === 'failed') return null;
  // Until the layer is there, a question already asked holds the screen as its dialog will:
  // the keys and clicks that would answer the buttons behind it belong to the question.
  if (!layer) return asked ? <div className="dialog-pending" role="dialog" aria-modal="true" aria-busy="true" aria-label="Opening" /> : null;
  return <layer.DialogLayer look={look} overlays={overlays} />;
}

export interface PlayScreenProps {
  services: ScreenServices;
  /** Starts the game on first show: sign-in plan, game connection, update notices. */
  onFirstShow?: () => void;
  /** Overlays every style mounts (passkey request, account chooser, encounters), from their features. */
  overlays?: ReactNode;
}

/** The root of the play screen: the style's theme, screen and dialogs. */
export function PlayScreen({ services, onFirstShow, overlays }: PlayScreenProps) {
  const uiStyle = useSelector(selectUiStyle);
  const style = typeof uiStyle === 'string' && uiStyle !== '' ? uiStyle : 'modern';
  const known = isUiStyle(style) ? style : 'modern';
  useAppliedAppearance(uiStyle);

  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    onFirstShow?.();
  }, [onFirstShow]);

  // Dialogs live in portals outside the wrapper; the page's style attribute lets the style
  // sheet reach them (and keeps the first frame of the next start in the same style).
  useLayoutEffect(() => {
    document.documentElement.setAttribute('data-style', style);
  }, [style]);

  let screen: ReactNode;
  let look: DialogLook;
  switch (known) {
    case 'java':
      screen = <JavaScreen />;
      look = 'java';
      break;
    case 'legacy':
      screen = <LegacyScreen />;
      look = 'legacy';
      break;
    case 'original':
      screen = <OriginalScreen />;
      look = 'original';
      break;
    case 'terminal':
      screen = <TerminalScreen />;
      look = 'terminal';
      break;
    default:
      screen = <ModernScreen />;
      look = 'modern';
  }

  return (
    <ScreenServicesProvider services={services}>
      <div className={`ui-${style}`}>
        {screen}
        <WeatherLayer />
        <LateDialogs look={look} overlays={overlays} />
      </div>
    </ScreenServicesProvider>
  );
}
