// The realm's account-name question with the names this device has saved: pick one, or type
// another. Whatever is confirmed is sent as typed and remembered in lower case.
import { FormControl, FormLabel, Input, Select, Stack } from '@chakra-ui/react';
import { useMemo, useRef, useState, type FormEvent, type KeyboardEvent } from 'react';
import { useDispatch } from 'react-redux';
import { hostBridge, type BridgeStore } from '../../link/host-bridge.ts';
import { clear } from '../../state/index.ts';
import { ModalFrame } from '../../screen/kit/ModalFrame.tsx';
import { useServices } from '../../screen/kit/services.tsx';
import { readSavedAccountNames, saveAccountName } from '../saved-names.ts';

export const CHOOSE_PLACEHOLDER = 'Choose an existing account...';
export const OTHER_PLACEHOLDER = 'Or use a different account';

const noSubmit = (event: FormEvent) => event.preventDefault();

/** The page's bridge store, where the saved names live. */
export const pageStore = (): BridgeStore | undefined => hostBridge()?.store;

/**
 * Sends the answer and remembers it. Shared by every style's account-name question, so each
 * saves the name the same way.
 */
export function useAccountNameAnswer(store: BridgeStore | undefined) {
  const dispatch = useDispatch();
  const services = useServices();
  const names = useMemo(() => readSavedAccountNames(store), [store]);
  const [value, setValue] = useState('');
  const send = () => {
    services.sendAnswer(value);
    dispatch(clear());
    saveAccountName(store, value);
  };
  const cancelAndClose = () => {
    services.sendCancel();
    dispatch(clear());
  };
  return { names, value, setValue, send, cancelAndClose };
}

export function AccountNameDialog({ question, store = pageStore() }: { question: string; store?: BridgeStore }) {
  const { names, value, setValue, send, cancelAndClose } = useAccountNameAnswer(store);
  const field = useRef<HTMLSelectElement & HTMLInputElement>(null);
  const onEnter = (event: KeyboardEvent<HTMLElement>) => {
    if (event.key !== 'Enter' || event.nativeEvent.isComposing) return;
    event.preventDefault();
    send();
  };
  const chosen = names.includes(value) ? value : '';
  return (
    <ModalFrame
      isOpen
      onClose={cancelAndClose}
      onSave={send}
      saveText="Ok"
      closeText="Close"
      closeOnOverlayClick={false}
      isCentered
      initialFocusRef={field}
      contentProps={{ className: 'modal-frame question-dialog account-name-dialog', 'aria-label': question }}
    >
      <form onSubmit={noSubmit}>
        <FormControl>
          <FormLabel>{question}</FormLabel>
          <Stack spacing={3}>
            {names.length > 0 && (
              <Select ref={field} placeholder={CHOOSE_PLACEHOLDER} value={chosen} onChange={(e) => setValue(e.target.value)} onKeyDown={onEnter} aria-label="Saved accounts">
                {names.map((name) => (
                  <option key={name} value={name}>
                    {name}
                  </option>
                ))}
              </Select>
            )}
            <Input
              ref={names.length > 0 ? undefined : field}
              placeholder={names.length > 0 ? OTHER_PLACEHOLDER : undefined}
              value={value}
              onChange={(e) => setValue(e.target.value)}
              onKeyDown={onEnter}
              autoComplete="off"
              aria-label="Account name"
            />
          </Stack>
        </FormControl>
      </form>
    </ModalFrame>
  );
}
