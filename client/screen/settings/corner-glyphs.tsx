import { openCornerWindow } from './corner-windows.ts';
import './corner-glyphs.css';

/** Opens the app's change history. */
export function ChangelogButton() {
  return (
    <span className="changelog">
      <button type="button" className="ra ra-help changelog-btn corner-glyph" aria-label="Version changes" title="Version changes" onClick={() => openCornerWindow('changelog')} />
    </span>
  );
}

/** Opens the settings. */
export function SettingsButton() {
  return (
    <span className="settings">
      <button type="button" className="ra ra-cog settings-btn corner-glyph" aria-label="Settings" title="Settings" onClick={() => openCornerWindow('settings')} />
    </span>
  );
}
