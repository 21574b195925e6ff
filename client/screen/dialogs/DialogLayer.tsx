// Everything the component kit draws: the dialogs of each style and the overlays. The play
// screen loads this part once its first frame is on screen, so the kit's modules are neither
// run nor set up before then.
import { ChakraProvider } from '@chakra-ui/react';
import type { ReactNode } from 'react';
import { RealmOverlays } from '../../realm/RealmOverlays.tsx';
import { legacyTheme, modernTheme } from '../kit/themes.ts';
import { JavaDialogHost } from '../java/JavaDialogHost.tsx';
import { DialogHost } from './DialogHost.tsx';
import { OpenPageDialog } from './OpenPageDialog.tsx';
import { DuelDialog, ReportDialog } from '../chat/PlayerDialogs.tsx';
import { RavensWindow } from '../../realm/ravens/RavensWindow.tsx';
import { FullMapDialog } from '../../realm/maps/FullMapDialog.tsx';
import { ChangelogDialog } from '../settings/ChangelogDialog.tsx';
import { SettingsDialog } from '../settings/SettingsDialog.tsx';
import { DeedsWindow } from '../../realm/deeds/DeedsWindow.tsx';
import { WeatherMapDialog } from '../../realm/clock/WeatherMapDialog.tsx';
import { AccountPickerHost, PasskeyDialog } from '../../accounts/views.ts';
import { useInlinePromptKind } from '../original/inline-rule.ts';

export type DialogLook = 'modern' | 'legacy' | 'java' | 'terminal' | 'original';

export function DialogLayer({ look, overlays }: { look: DialogLook; overlays?: ReactNode }) {
  // The original screen asks its typed questions in its own lines; both terminal styles show
  // ravens and deeds as text views of their own, so no window may show them a second time, and
  // their other windows take the modern look.
  const original = look === 'original';
  const inlineAsked = useInlinePromptKind(original) !== null;
  const textViews = look === 'terminal' || original;
  const kitLook = textViews ? 'modern' : look;
  // The page's reset and global look are static sheets the first frame already had.
  return (
    <ChakraProvider theme={kitLook === 'modern' ? modernTheme() : legacyTheme()} resetCSS={false} disableGlobalStyle>
      {look === 'java' ? <JavaDialogHost /> : inlineAsked ? null : <DialogHost legacy={look === 'legacy'} />}
      <OpenPageDialog />
      <ReportDialog />
      <DuelDialog />
      {!textViews && <RavensWindow look={look === 'legacy' ? 'legacy' : 'modern'} />}
      <FullMapDialog />
      <SettingsDialog />
      <ChangelogDialog />
      {!textViews && <DeedsWindow legacy={look === 'legacy'} />}
      <WeatherMapDialog legacy={look === 'legacy'} />
      <AccountPickerHost look={kitLook} />
      <PasskeyDialog look={kitLook} />
      <RealmOverlays modern={look === 'modern'} />
      {overlays}
    </ChakraProvider>
  );
}
