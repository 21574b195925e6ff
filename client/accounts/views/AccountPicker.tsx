// The account picker: which kept account to play. It cannot be closed without a choice, since
// the connection waits for it.
import { Button, Text, VStack } from '@chakra-ui/react';
import { useEffect, useRef, useSyncExternalStore } from 'react';
import { ModalFrame } from '../../screen/kit/ModalFrame.tsx';
import { accountPicker, type PendingPick, type PickerChannel } from '../picker-channel.ts';
import type { PickerRequest } from '../key-store.ts';
import './accounts.css';

export const ANOTHER_ACCOUNT = 'Another account';
/** The label of a key kept without a name. */
export const YOUR_ACCOUNT = 'Your account';

export function pickerTitle(request: PickerRequest): string {
  return request.reason === 'open' ? 'Which account?' : 'Switch account';
}

export function pickerText(request: PickerRequest): string {
  if (request.reason === 'open') return 'This device stays signed in to more than one account. Choose one to play.';
  const account = request.leaving === undefined || request.leaving === '' ? 'your account' : request.leaving;
  return `You have left ${account}. Choose another account kept on this device, or sign in to a different one.`;
}

const label = (name: string) => (name === '' ? YOUR_ACCOUNT : name);

export type PickerLook = 'modern' | 'legacy' | 'java';

interface PickerProps {
  pick: PendingPick;
  look: PickerLook;
}

const ignoreClose = () => {};

function KitPicker({ pick }: { pick: PendingPick }) {
  const first = useRef<HTMLButtonElement>(null);
  const { request } = pick;
  return (
    <ModalFrame
      isOpen
      onClose={ignoreClose}
      allowClose={false}
      isCentered
      title={pickerTitle(request)}
      initialFocusRef={first}
      contentProps={{ className: 'modal-frame account-picker-dialog' }}
    >
      <Text mb={4}>{pickerText(request)}</Text>
      <VStack className="account-picker" align="stretch" spacing={2} pb={2}>
        {request.names.map((name, i) => (
          <Button key={`${i}:${name}`} ref={i === 0 ? first : undefined} colorScheme="blue" onClick={() => pick.answer(name)} whiteSpace="normal" h="auto" minH={10} py={2}>
            <span className="account-picker-name">{label(name)}</span>
          </Button>
        ))}
        <Button variant="outline" onClick={() => pick.answer(null)}>
          {ANOTHER_ACCOUNT}
        </Button>
      </VStack>
    </ModalFrame>
  );
}

function JavaPicker({ pick }: { pick: PendingPick }) {
  const first = useRef<HTMLButtonElement>(null);
  const { request } = pick;
  useEffect(() => {
    first.current?.focus();
  }, [pick]);
  const title = pickerTitle(request);
  return (
    <div className="tj-picker-layer">
      <div className="tj-window" role="dialog" aria-modal="true" aria-label={title}>
        <div className="tj-titlebar">
          <span className="tj-title">{title}</span>
        </div>
        <div className="tj-window-body">
          <div className="tj-picker-text">{pickerText(request)}</div>
          <div className="account-picker">
            {request.names.map((name, i) => (
              <button key={`${i}:${name}`} ref={i === 0 ? first : undefined} type="button" className="tj-wbtn" onClick={() => pick.answer(name)}>
                {label(name)}
              </button>
            ))}
            <button type="button" className="tj-wbtn" onClick={() => pick.answer(null)}>
              {ANOTHER_ACCOUNT}
            </button>
          </div>
        </div>
      </div>
    </div>
  );
}

export function AccountPicker({ pick, look }: PickerProps) {
  return look === 'java' ? <JavaPicker pick={pick} /> : <KitPicker pick={pick} />;
}

/** Draws the picker whenever the key store asks, including a question asked before this loaded. */
export function AccountPickerHost({ look, channel = accountPicker }: { look: PickerLook; channel?: PickerChannel }) {
  const pick = useSyncExternalStore(channel.subscribe, channel.current);
  if (!pick) return null;
  return <AccountPicker key={`${look}:${pick.id}`} pick={pick} look={look} />;
}
