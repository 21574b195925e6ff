import { afterEach, describe, expect, it } from 'vitest';
import { RESUME_BANNER_ID, resumeBanner, type BannerLook } from './banners.ts';

afterEach(() => document.body.replaceChildren());

describe('the resume banner', () => {
  it.each<{ look: BannerLook; text: string; colour: string; font: string }>([
    { look: { uiStyle: 'modern' }, text: 'Back in the realm.', colour: '#e8d7a8', font: 'Georgia' },
    { look: { uiStyle: 'legacy' }, text: 'Back in the realm.', colour: '#e8d7a8', font: 'Georgia' },
    { look: { uiStyle: 'java' }, text: 'Back in the realm.', colour: '#e8d7a8', font: 'Georgia' },
    { look: {}, text: 'Back in the realm.', colour: '#e8d7a8', font: 'Georgia' },
    { look: { uiStyle: 'terminal', originalAmber: true }, text: '* Back in the realm.', colour: '#41ff6e', font: 'Courier New' },
    { look: { uiStyle: 'original' }, text: '* Back in the realm.', colour: '#41ff6e', font: 'Courier New' },
    { look: { uiStyle: 'original', originalAmber: true }, text: '* Back in the realm.', colour: '#ffb000', font: 'Courier New' },
  ])('$look.uiStyle (amber $look.originalAmber)', ({ look, text, colour, font }) => {
    const notes = resumeBanner(document, () => look);
    notes.show('back');
    const banner = document.getElementById(RESUME_BANNER_ID)!;
    expect(banner.textContent).toBe(text);
    expect(banner.getAttribute('role')).toBe('status');
    expect(banner.getAttribute('aria-live')).toBe('polite');
    expect(banner.style.pointerEvents).toBe('none');
    expect(banner.style.zIndex).toBe('2001');
    const probe = document.createElement('i');
    probe.style.color = colour;
    expect(banner.style.color).toBe(probe.style.color);
    expect(banner.style.font).toContain(font);
  });

  it('one banner at most: a new note replaces the text, clearing removes it', () => {
    let look: BannerLook = { uiStyle: 'modern' };
    const notes = resumeBanner(document, () => look);
    notes.show('restarting');
    look = { uiStyle: 'terminal' };
    notes.show('reconnecting');
    const banners = document.querySelectorAll(`#${RESUME_BANNER_ID}`);
    expect(banners).toHaveLength(1);
    expect(banners[0].textContent).toBe('* The realm blinks for a new version… coming back');
    notes.clear();
    expect(document.getElementById(RESUME_BANNER_ID)).toBeNull();
  });
});
