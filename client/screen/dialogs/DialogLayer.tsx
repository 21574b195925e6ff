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
import { AccountPickerHost } from '../../accounts/views.ts';

export type DialogLook = 'modern' | 'legacy' | 'java' | 'terminal';

export function DialogLayer({ look, overlays }: { look: DialogLook; overlays?: ReactNode }) {
  // The page's reset and global look are static sheets the first frame already had.
  // The terminal asks its questions in the modern dialogs and shows ravens and deeds as text
  // views of its own, so it mounts neither window.
  const textViews = look === 'terminal';
  const kitLook = textViews ? 'modern' : look;
  return (
    <ChakraProvider theme={kitLook === 'modern' ? modernTheme() : legacyTheme()} resetCSS={false} disableGlobalStyle>
      {look === 'java' ? <JavaDialogHost /> : <DialogHost legacy={look === 'legacy'} />}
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
      <RealmOverlays modern={look === 'modern'} />
      {overlays}
    </ChakraProvider>
  );
}
