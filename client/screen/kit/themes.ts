import { extendTheme, type ThemeConfig } from '@chakra-ui/react';

export const SERIF_STACK = "'Iowan Old Style', 'Palatino Linotype', Palatino, Georgia, 'Times New Roman', serif";

// Translucent palette colours: `gold(0.55)` → rgb(var(--p-gold-rgb) / 0.55).
const rgbVar = (name: string) => (alpha: number) => `rgb(var(--p-${name}-rgb) / ${alpha})`;
const gold = rgbVar('gold');
const lo = rgbVar('lo');
const hi = rgbVar('hi');
const stone = rgbVar('stone');
const faded = rgbVar('faded');
const shadow = rgbVar('shadow');

// Our colours never follow the kit's own light/dark switch: the palette decides them. The
// page's global look (body, selection, scroll bars) is a static sheet, kit/page.css: the kit
// only styles the dialogs.
const config: ThemeConfig = { initialColorMode: 'light', useSystemColorMode: false, disableTransitionOnChange: true };

const fieldOutline = {
  field: {
    bg: lo(0.35),
    color: 'var(--p-parch)',
    borderColor: gold(0.3),
    _hover: { borderColor: gold(0.55) },
    _focusVisible: { borderColor: 'var(--p-gold)', boxShadow: '0 0 0 1px var(--p-gold)' },
    _placeholder: { color: 'var(--p-faded)' },
  },
};

type Theme = ReturnType<typeof extendTheme>;

// Each theme is built the first time a screen asks for it: building one costs the start-up
// several milliseconds, and a player sees one of the two.
function once(build: () => Theme): () => Theme {
  let theme: Theme | null = null;
  return () => (theme ??= build());
}

/** The modern theme: every colour from the palette variables. */
export const modernTheme = once(() => extendTheme({
  config,
  fonts: { body: SERIF_STACK, heading: SERIF_STACK },
  colors: {
    blue: {
      50: '#3a3222',
      100: '#4a4029',
      200: 'var(--p-gold-light)',
      300: 'var(--p-gold-hi)',
      400: 'var(--p-gold)',
      500: '#c9a23f',
      600: '#b08b33',
      700: 'var(--p-gold-dim)',
      800: '#5e4b22',
      900: '#3a2f16',
    },
    gold: {
      300: 'var(--p-gold-light)',
      400: 'var(--p-gold-hi)',
      500: 'var(--p-gold)',
      600: 'var(--p-gold-deep)',
      700: 'var(--p-gold-dim)',
    },
    damaged: '#c9b23a',
    mana: { 500: '#2c2440', 600: '#8561db' },
  },
  layerStyles: {
    card: {
      bg: 'var(--p-panel)',
      borderRadius: '14px',
      border: '1px solid',
      borderColor: gold(0.38),
      boxShadow: `0 6px 18px ${shadow(0.35)}`,
    },
    statCard: { bg: lo(0.22), borderRadius: '10px', border: '1px solid', borderColor: gold(0.22) },
  },
  components: {
    Button: {
      baseStyle: {
        fontFamily: SERIF_STACK,
        fontWeight: 600,
        borderRadius: '10px',
        _focus: { boxShadow: 'none' },
        _focusVisible: { boxShadow: 'none' },
      },
      variants: {
        solid: (props: { colorScheme: string }) =>
          props.colorScheme === 'gray'
            ? {
                bg: 'linear-gradient(180deg, var(--p-btn-top), var(--p-btn-bot))',
                color: 'var(--p-parch)',
                border: '1px solid',
                borderColor: gold(0.55),
                _hover: {
                  bg: 'linear-gradient(180deg, var(--p-btn-top-hover), var(--p-btn-bot-hover))',
                  borderColor: 'var(--p-gold)',
                  _disabled: { bg: stone(0.6), borderColor: gold(0.55) },
                },
                _active: { transform: 'scale(0.97)' },
                _disabled: { bg: stone(0.6), color: faded(0.35), opacity: 1 },
              }
            : {
                bg: 'var(--p-gold)',
                color: 'var(--p-night)',
                _hover: { bg: 'var(--p-gold-hi)', _disabled: { bg: 'var(--p-gold)' } },
                _active: { bg: 'var(--p-gold-deep)' },
              },
        outline: {
          color: 'var(--p-parch)',
          borderColor: gold(0.55),
          bg: 'transparent',
          _hover: { bg: gold(0.12) },
          _active: { bg: gold(0.2) },
        },
        ghost: { color: 'var(--p-parch)', _hover: { bg: gold(0.12) }, _active: { bg: gold(0.2) } },
        link: { color: 'var(--p-gold)' },
      },
    },
    Modal: {
      baseStyle: {
        overlay: { bg: 'var(--p-overlay)' },
        dialog: {
          bg: 'var(--p-panel)',
          color: 'var(--p-parch)',
          border: '1px solid',
          borderColor: gold(0.45),
          borderRadius: '16px',
        },
        header: { fontFamily: SERIF_STACK, color: 'var(--p-gold)', letterSpacing: '0.04em' },
        closeButton: { color: 'var(--p-faded)' },
      },
    },
    Input: { variants: { outline: fieldOutline } },
    NumberInput: { variants: { outline: fieldOutline } },
    Select: { variants: { outline: fieldOutline } },
    Textarea: { variants: { outline: fieldOutline.field } },
    FormLabel: { baseStyle: { color: 'var(--p-parch)' } },
    Table: {
      variants: {
        simple: {
          th: { color: 'var(--p-gold)', borderColor: gold(0.25) },
          td: { borderColor: gold(0.15) },
        },
        // The kit's stripes are near-white: under the palette's light text they hid every other row.
        striped: {
          th: { color: 'var(--p-gold)', borderColor: gold(0.25) },
          td: { borderColor: gold(0.15) },
          tbody: { tr: { '&:nth-of-type(odd)': { 'th, td': { borderColor: gold(0.15) }, td: { background: hi(0.05) } } } },
        },
      },
    },
    Tag: { baseStyle: { container: { bg: gold(0.15), color: 'var(--p-gold-light)' } } },
    Progress: { baseStyle: { track: { bg: lo(0.45), borderRadius: '6px' } } },
    Divider: { baseStyle: { borderColor: gold(0.25), opacity: 1 } },
    Radio: { baseStyle: { control: { _checked: { bg: 'var(--p-gold)', borderColor: 'var(--p-gold)' } } } },
    Tooltip: {
      baseStyle: {
        bg: 'var(--p-night)',
        color: 'var(--p-parch)',
        border: '1px solid var(--p-gold-dim)',
        '--popper-arrow-bg': 'var(--p-night)',
      },
    },
  },
}));

/** The legacy page's fixed colours, shared by its screen and the java grid's neighbours. */
export const LEGACY_COLOURS = Object.freeze({
  text: '#003300',
  background: '#ffffd6',
  highlight: '#d8d8b1',
  darkHighlight: '#cccc99',
  panel: '#ffffff',
  barBorder: '#000000',
  muted: '#4a5568',
  link: '#00008b',
  damaged: '#90d20a',
  manaTrack: '#bee3f8',
  mana: '#3182ce',
});

/** The legacy theme: fixed colours and the kit's defaults otherwise. */
export const legacyTheme = once(() => extendTheme({
  config,
  fonts: { body: 'times, serif', heading: 'times, serif' },
  colors: {
    legacy: LEGACY_COLOURS,
    damaged: LEGACY_COLOURS.damaged,
    mana: { 500: LEGACY_COLOURS.manaTrack, 600: LEGACY_COLOURS.mana },
    // White on the kit's own blue is 4.02:1, under the 4.5:1 small text needs: the dialogs'
    // "Ok" takes the next shade down.
    blue: { 500: '#2b6cb0', 600: '#2c5282', 700: '#2a4365' },
  },
  layerStyles: {
    card: { bg: LEGACY_COLOURS.panel, borderRadius: '4px' },
    statCard: {
      bg: LEGACY_COLOURS.highlight,
      border: `1px solid ${LEGACY_COLOURS.darkHighlight}`,
      borderRadius: '4px',
    },
  },
  components: {
    Button: { baseStyle: { _focus: { boxShadow: 'none' }, _focusVisible: { boxShadow: 'none' } } },
  },
}));
