// The passkey step the realm asks for. The realm waits on its own buttons; this dialog runs the
// ceremony (here or in the player's browser) and then presses the realm's "Done" or "Cancel".
import { Button, Text } from '@chakra-ui/react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useDispatch, useSelector } from 'react-redux';
import { ModalFrame } from '../../screen/kit/ModalFrame.tsx';
import { useServices } from '../../screen/kit/services.tsx';
import { clearButtons, getPasskeyRequest, setPasskeyRequest, type ClientState, type PasskeyRequest } from '../../state/index.ts';
import { startStatusPoll } from './poll.ts';
import { offersWebAuthn, passkeyRoad, type PasskeyRoad } from './road.ts';
import { passkeyService, type PasskeyService } from './service.ts';
import { ceremonyFailureMessage, runCeremony, type CredentialsContainer } from './webauthn.ts';

export const PASSKEY_TITLES: Record<PasskeyRequest['purpose'], string> = {
  register: 'Add a passkey',
  verify: 'Approve with your passkey',
  login: 'Log in with a passkey',
};
export const REGISTER_TEXT = 'Create a passkey with this device (fingerprint, face or PIN), your phone, or a security key.';
export const USE_TEXT = 'Use a passkey saved on this device, your phone, or a security key.';
export const BROWSER_ROAD_TEXT = 'The desktop app opens a secure Talvane page in your web browser for this step.';
export const FINISH_IN_BROWSER = 'Finish in your web browser. This window continues by itself when you are done.';
export const ACCEPTED = 'Passkey accepted.';
export const PASSKEY_PAGE = '/web-client/passkey.html';

/** The address of the site's passkey page for a ticket. */
export const passkeyPageAddress = (siteOrigin: string, ticket: string) => `${siteOrigin}${PASSKEY_PAGE}#t=${ticket}`;

export type PasskeyLook = 'modern' | 'legacy' | 'java';

export interface PasskeyDialogProps {
  look?: PasskeyLook;
  /** Where the ceremony runs; by default read from the page and its web view. */
  road?: PasskeyRoad;
  service?: PasskeyService;
  credentials?: CredentialsContainer;
}

function pageRoad(): PasskeyRoad {
  return typeof window === 'undefined' ? 'browser' : passkeyRoad(window.location, offersWebAuthn(window));
}

/** Shown whenever the realm has asked for a passkey step, in every look. */
export function PasskeyDialog(props: PasskeyDialogProps) {
  const request = useSelector(getPasskeyRequest);
  if (!request) return null;
  // Keyed by ticket: a new request starts with fresh state, and the old one's poll stops.
  return <PasskeyStep key={request.ticket} request={request} {...props} />;
}

const firstButton = (state: ClientState) => state.buttons[0] ?? '';
const eighthButton = (state: ClientState) => state.buttons[7] ?? '';

function PasskeyStep({ request, look = 'modern', road: givenRoad, service: givenService, credentials }: PasskeyDialogProps & { request: PasskeyRequest }) {
  const services = useServices();
  const dispatch = useDispatch();
  const road = useMemo(() => givenRoad ?? pageRoad(), [givenRoad]);
  const service = useMemo(
    () => givenService ?? passkeyService(road === 'page' ? window.location.origin : services.siteOrigin),
    [givenService, road, services.siteOrigin],
  );
  const [started, setStarted] = useState(false);
  const [message, setMessage] = useState('');
  const [done, setDone] = useState(false);
  const [running, setRunning] = useState(false);
  // Read synchronously: two clicks before a redraw must not start two ceremonies.
  const busy = useRef(false);
  const stopPoll = useRef<(() => void) | null>(null);
  const finished = useRef(false);
  const alive = useRef(true);
  const doneButton = useSelector(firstButton);
  const cancelButton = useSelector(eighthButton);

  const stop = useCallback(() => {
    stopPoll.current?.();
    stopPoll.current = null;
  }, []);

  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
      stop();
    };
  }, [stop]);

  const finish = useCallback(
    (index: number) => {
      if (finished.current) return;
      finished.current = true;
      stop();
      dispatch(setPasskeyRequest(undefined));
      dispatch(clearButtons());
      services.sendAnswer(index);
    },
    [dispatch, services, stop],
  );

  useEffect(() => {
    if (done && doneButton.trim() === 'Done') finish(0);
  }, [done, doneButton, finish]);

  const cancel = () => finish(cancelButton.trim() === 'Cancel' ? 7 : 0);

  const openBrowser = () => {
    setStarted(true);
    setMessage('');
    services.openExternal(passkeyPageAddress(services.siteOrigin, request.ticket));
    setMessage(FINISH_IN_BROWSER);
    stop();
    stopPoll.current = startStatusPoll({ service, ticket: request.ticket, onOver: () => setDone(true) });
  };

  const usePasskey = async () => {
    busy.current = true;
    setStarted(true);
    setMessage('');
    setRunning(true);
    try {
      const answered = await service.options(request.ticket);
      let credential: Record<string, unknown>;
      try {
        credential = await runCeremony(credentials ?? (navigator.credentials as unknown as CredentialsContainer), answered.purpose, answered.options);
      } catch (error) {
        if (!alive.current) return;
        setMessage(ceremonyFailureMessage(error));
        setStarted(false);
        return;
      }
      await service.verify(request.ticket, credential);
      if (!alive.current) return;
      setMessage(ACCEPTED);
      setDone(true);
    } catch (error) {
      if (!alive.current) return;
      setMessage(error instanceof Error && error.message ? error.message : String(error));
      setStarted(false);
    } finally {
      busy.current = false;
      if (alive.current) setRunning(false);
    }
  };

  const press = () => {
    if (done || busy.current) return;
    if (road === 'page') void usePasskey();
    else openBrowser();
  };

  const browser = road === 'browser';
  const mainText = !browser ? 'Use Passkey' : started ? 'Open Browser Again' : 'Open Browser';
  return (
    <ModalFrame
      isOpen
      onClose={cancel}
      closeText="Cancel"
      onSave={press}
      saveText={mainText}
      closeOnOverlayClick={false}
      isCentered
      title={PASSKEY_TITLES[request.purpose]}
      contentProps={{ className: `modal-frame passkey-dialog passkey-${look}`, 'aria-busy': running || undefined }}
      footer={
        browser && started && !done ? (
          <Button variant="link" onClick={() => setDone(true)}>
            I&apos;m done in the browser
          </Button>
        ) : undefined
      }
    >
      <Text mb={2}>{request.purpose === 'register' ? REGISTER_TEXT : USE_TEXT}</Text>
      {browser && !started && <Text mb={2}>{BROWSER_ROAD_TEXT}</Text>}
      {message !== '' && (
        <Text fontWeight="bold" role="status">
          {message}
        </Text>
      )}
    </ModalFrame>
  );
}
