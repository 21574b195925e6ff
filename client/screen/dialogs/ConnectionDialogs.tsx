import {
  Box,
  Button,
  Flex,
  Link,
  Modal,
  ModalBody,
  ModalContent,
  ModalFooter,
  ModalHeader,
  ModalOverlay,
  Progress,
  Text,
} from '@chakra-ui/react';
import { useEffect, useState } from 'react';
import { useSelector } from 'react-redux';
import { ModalFrame } from '../kit/ModalFrame.tsx';
import { useDialogActions } from './use-dialog.ts';
import { questionText, realmOf, type ClientState } from './store-readers.ts';

const selectRealm = (s: ClientState) => realmOf(s.settings);

/** The game web site's page at a path, written as the site's address. */
function sitePage(origin: string, path: string): string {
  try {
    return new URL(path, origin || 'about:blank').href;
  } catch {
    return path;
  }
}

/** The connection could not be made or was lost: try again, or come back as the character. */
export function ConnectionFailedDialog() {
  const { services } = useDialogActions();
  const realm = useSelector(selectRealm);
  const staff = services.isStaff();
  const kept = services.keptCharacter();
  const place = staff ? (realm === 'test' ? 'Test realm' : 'Main realm') : 'server';
  const other = realm === 'test' ? 'main' : 'test';
  const footer = staff ? (
    <Button size="sm" variant="ghost" onClick={() => services.switchRealm(other)}>
      Switch to the {other === 'test' ? 'Test' : 'Main'} realm
    </Button>
  ) : undefined;
  return (
    <ModalFrame
      isOpen
      onClose={() => undefined}
      allowClose={false}
      isCentered
      title="Connection Failed"
      onSave={() => (kept ? services.continueAs(kept) : services.reload())}
      saveText={kept ? `Continue as ${kept}` : 'Retry'}
      footer={footer}
    >
      <Text mb={2}>There was a problem connecting to the {place}.</Text>
      <Text>
        Please try again or check the{' '}
        <Link href={sitePage(services.siteOrigin, '/phorums')} target="_blank" rel="noopener noreferrer" textDecoration="underline">
          Phorums
        </Link>{' '}
        for more information
      </Text>
    </ModalFrame>
  );
}

/** The realm closed the game. */
export function FarewellDialog() {
  const { services } = useDialogActions();
  const kept = services.keptCharacter();
  return (
    <Modal isOpen onClose={() => undefined} size="lg" closeOnEsc={false} closeOnOverlayClick={false} isCentered>
      <ModalOverlay bg="var(--p-overlay)" className="farewell-backdrop" />
      <ModalContent className="farewell-dialog">
        <ModalHeader fontSize="2xl" sx={{ fontVariant: 'small-caps' }}>
          Farewell
        </ModalHeader>
        <ModalBody>
          <Text>
            {kept
              ? 'Talvane was in the background, so your character was saved and you left the realm.'
              : 'You have left the realm.'}
          </Text>
        </ModalBody>
        <ModalFooter>
          <Flex wrap="wrap" gap={2} justify="flex-end" w="100%">
            {kept && (
              <Button colorScheme="blue" onClick={() => services.continueAs(kept)}>
                Continue as {kept}
              </Button>
            )}
            <Button colorScheme="blue" variant={kept ? 'outline' : 'solid'} onClick={() => services.reload()}>
              Play Again
            </Button>
            <Button variant="outline" onClick={() => services.openExternal(sitePage(services.siteOrigin, '/'))}>
              Website
            </Button>
          </Flex>
        </ModalFooter>
      </ModalContent>
    </Modal>
  );
}

/** The realm reported an error: the game is over for this page. */
export function ErrorDialog({ message }: { message: unknown }) {
  const { close, services } = useDialogActions();
  const onClose = () => {
    close();
    services.reload();
  };
  return (
    <ModalFrame isOpen onClose={onClose} isCentered title="Error">
      <Text whiteSpace="pre-wrap">{questionText(message)}</Text>
    </ModalFrame>
  );
}

export function UpdateRequiredDialog() {
  return (
    <ModalFrame isOpen onClose={() => undefined} allowClose={false} isCentered title="Update Required">
      <Text>Please wait while we update the client to the latest version...</Text>
    </ModalFrame>
  );
}

type InstallState = { phase: 'idle' } | { phase: 'installing'; percent: number | null } | { phase: 'failed' };

/** A newer client exists: install it here where the host can, or fetch it from the site. */
export function UpdateAvailableDialog() {
  const { close, services } = useDialogActions();
  const updates = services.updates;
  const [state, setState] = useState<InstallState>({ phase: 'idle' });
  const [canInstall, setCanInstall] = useState(false);
  useEffect(() => {
    try {
      setCanInstall(typeof updates?.installUpdate === 'function' && updates.canInstallUpdate?.() === true);
    } catch {
      setCanInstall(false);
    }
  }, [updates]);

  const install = () => {
    if (!updates?.installUpdate) return;
    setState({ phase: 'installing', percent: null });
    let promise: Promise<void>;
    try {
      promise = updates.installUpdate((percent) => {
        setState((s) => (s.phase === 'installing' ? { phase: 'installing', percent: typeof percent === 'number' ? percent : null } : s));
      });
    } catch (error) {
      promise = Promise.reject(error);
    }
    promise.catch((error: unknown) => {
      console.error('Update failed:', error);
      setState({ phase: 'failed' });
    });
  };

  const installing = state.phase === 'installing';
  const download = sitePage(services.siteOrigin, '/play');
  const siteAddress = (() => {
    try {
      return new URL(services.siteOrigin).host || download;
    } catch {
      return download;
    }
  })();

  let body;
  if (state.phase === 'installing') {
    body = (
      <Box>
        <Text mb={2}>{state.percent === null ? 'Downloading the update…' : `Downloading the update… ${Math.round(state.percent)}%`}</Text>
        <Progress size="sm" isIndeterminate={state.percent === null} value={state.percent ?? undefined} mb={2} colorScheme="blue" />
        <Text fontSize="sm">Talvane will restart by itself when it is done.</Text>
      </Box>
    );
  } else if (canInstall && state.phase === 'idle') {
    body = (
      <Button colorScheme="blue" onClick={install}>
        Update now
      </Button>
    );
  } else {
    body = (
      <Text>
        {state.phase === 'failed' ? 'The update could not be installed. ' : ''}Please visit{' '}
        <Link
          href={download}
          onClick={(e) => {
            e.preventDefault();
            services.openExternal(download);
          }}
          textDecoration="underline"
        >
          {siteAddress}
        </Link>{' '}
        to download
      </Text>
    );
  }

  return (
    <ModalFrame isOpen onClose={() => (installing ? undefined : close())} isCentered title="Update Available">
      <Text mb={3}>A new update is available!</Text>
      {body}
    </ModalFrame>
  );
}
