// The two banners that keep the player informed about their place in the realm. Plain DOM on
// the body rather than React: they must show whatever the screen is doing (a dialog, a style
// change, the first frame not yet drawn) and they cost nothing until a restart or a stall.
import { RESUME_NOTE_TEXT, type ResumeNote, type ResumeNotes } from './restart-resume.ts';

export const RESUME_BANNER_ID = 'talvane-resume';
export const STUCK_BANNER_ID = 'talvane-stuck';
export const STUCK_TEXT = 'The realm is waiting for you, but your choices did not arrive.';
export const BRING_BACK_TEXT = 'Bring them back';

/** The look the resume banner follows: the screen style and the original style's amber screen. */
export interface BannerLook {
  uiStyle?: string;
  originalAmber?: boolean;
}

const CENTRED: Partial<CSSStyleDeclaration> = {
  position: 'fixed',
  top: '10px',
  left: '50%',
  transform: 'translateX(-50%)',
  maxWidth: '92vw',
  boxSizing: 'border-box',
};

const FRAMED: Partial<CSSStyleDeclaration> = {
  background: 'rgba(20, 22, 32, 0.95)',
  color: '#e8d7a8',
  border: '1px solid rgba(217, 176, 77, 0.6)',
  font: '14px Georgia, serif',
  boxShadow: '0 2px 10px rgba(0,0,0,0.5)',
};

const isTerminalLook = (look: BannerLook) => look.uiStyle === 'terminal' || look.uiStyle === 'original';

/** The resume banner's text: terminal screens prefix their own notes with "* ". */
export function resumeBannerText(note: ResumeNote, look: BannerLook): string {
  return (isTerminalLook(look) ? '* ' : '') + RESUME_NOTE_TEXT[note];
}

function resumeLook(look: BannerLook): Partial<CSSStyleDeclaration> {
  if (isTerminalLook(look)) {
    const colour = look.uiStyle === 'original' && look.originalAmber === true ? '#ffb000' : '#41ff6e';
    return {
      background: '#000',
      color: colour,
      border: `1px solid ${colour}`,
      borderRadius: '0',
      padding: '2px 10px',
      font: '14px "Courier New", Courier, monospace',
      boxShadow: 'none',
    };
  }
  return { ...FRAMED, borderRadius: '999px', padding: '6px 16px' };
}

function apply(element: HTMLElement, style: Partial<CSSStyleDeclaration>): void {
  Object.assign(element.style, style);
}

/** The resume banner, one at most, restyled with the look at each note. */
export function resumeBanner(doc: Document, look: () => BannerLook): ResumeNotes {
  return {
    show(note) {
      let banner = doc.getElementById(RESUME_BANNER_ID);
      if (!banner) {
        banner = doc.createElement('div');
        banner.id = RESUME_BANNER_ID;
        banner.setAttribute('role', 'status');
        banner.setAttribute('aria-live', 'polite');
        doc.body.appendChild(banner);
      }
      const current = look();
      banner.removeAttribute('style');
      apply(banner, { ...CENTRED, zIndex: '2001', pointerEvents: 'none', textAlign: 'center', ...resumeLook(current) });
      banner.textContent = resumeBannerText(note, current);
    },
    clear() {
      doc.getElementById(RESUME_BANNER_ID)?.remove();
    },
  };
}

export interface StuckBanner {
  show(): void;
  clear(): void;
}

/** The stuck banner, one at most; its button runs `bringBack` once. */
export function stuckBanner(doc: Document, bringBack: () => void): StuckBanner {
  // Cleared on every buttons update: only a banner that is up costs a look at the document.
  let shown = false;
  return {
    show() {
      shown = true;
      if (doc.getElementById(STUCK_BANNER_ID)) return;
      const banner = doc.createElement('div');
      banner.id = STUCK_BANNER_ID;
      banner.setAttribute('role', 'alert');
      apply(banner, {
        ...CENTRED,
        ...FRAMED,
        zIndex: '2000',
        borderRadius: '12px',
        padding: '8px 14px',
        display: 'flex',
        flexDirection: 'row',
        gap: '10px',
        alignItems: 'center',
      });
      const text = doc.createElement('span');
      text.textContent = STUCK_TEXT;
      const button = doc.createElement('button');
      button.type = 'button';
      button.textContent = BRING_BACK_TEXT;
      apply(button, {
        background: '#d9b04d',
        color: '#14161f',
        border: 'none',
        borderRadius: '8px',
        padding: '4px 10px',
        font: '14px Georgia, serif',
        cursor: 'pointer',
        flex: '0 0 auto',
      });
      button.addEventListener('click', () => {
        // A second press would reload a page that is already reloading.
        if (button.disabled) return;
        button.disabled = true;
        try {
          bringBack();
        } catch (error) {
          console.error('Could not bring the choices back:', error);
        }
      });
      banner.append(text, button);
      doc.body.appendChild(banner);
    },
    clear() {
      if (!shown) return;
      shown = false;
      doc.getElementById(STUCK_BANNER_ID)?.remove();
    },
  };
}
