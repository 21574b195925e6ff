import { FormControl, FormLabel, Input, Select, Text } from '@chakra-ui/react';
import { useEffect, useRef, useState, type FormEvent, type KeyboardEvent } from 'react';
import { ModalFrame } from '../kit/ModalFrame.tsx';
import { useCoordinatesAnswer, useDialogActions, usePlayerNames } from './use-dialog.ts';
import { questionText } from './store-readers.ts';
import { SCAN_TEXT, SetupCode } from '../../accounts/twofactor/SetupCode.tsx';

/** Enter in a field answers; the page's own form submission never runs. */
export function onEnter(action: () => void) {
  return (event: KeyboardEvent<HTMLElement>) => {
    if (event.key !== 'Enter' || event.nativeEvent.isComposing) return;
    event.preventDefault();
    action();
  };
}

const noSubmit = (event: FormEvent) => event.preventDefault();

export const MFA_SCAN_TEXT = SCAN_TEXT;

interface QuestionProps {
  kind: 'string' | 'password';
  question: unknown;
  /** The two-factor set-up address that came with a password question. */
  setupUri?: string | null;
}

/** A question answered with typed text (or a password). */
export function QuestionDialog({ kind, question, setupUri }: QuestionProps) {
  const { answerAndClose, cancelAndClose } = useDialogActions();
  const [value, setValue] = useState('');
  const field = useRef<HTMLInputElement>(null);
  const label = questionText(question);
  const send = () => answerAndClose(value);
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
      contentProps={{ className: 'modal-frame question-dialog', 'aria-label': label }}
    >
      {kind === 'password' && setupUri && <SetupCode address={setupUri} />}
      <form onSubmit={noSubmit}>
        <FormControl>
          <FormLabel>{label}</FormLabel>
          <Input
            ref={field}
            onKeyDown={onEnter(send)}
            type={kind === 'password' ? 'password' : 'text'}
            value={value}
            onChange={(e) => setValue(e.target.value)}
            autoComplete={kind === 'password' ? 'current-password' : 'off'}
          />
        </FormControl>
      </form>
    </ModalFrame>
  );
}

/** Choosing a player in the realm; a typed name when nobody is listed. */
export function PlayerDialog({ question }: { question: unknown }) {
  const { answerAndClose, cancelAndClose } = useDialogActions();
  const names = usePlayerNames();
  const [chosen, setChosen] = useState<string | null>(null);
  const [typed, setTyped] = useState('');
  const field = useRef<HTMLInputElement & HTMLSelectElement>(null);
  const hasNames = names.length > 0;
  const selected = chosen !== null && names.includes(chosen) ? chosen : (names[0] ?? '');
  const send = () => answerAndClose(hasNames ? selected : typed);
  return (
    <ModalFrame
      isOpen
      onClose={cancelAndClose}
      onSave={send}
      saveText="Ok"
      closeOnOverlayClick={false}
      isCentered
      initialFocusRef={field}
      contentProps={{ 'aria-label': questionText(question) }}
    >
      <form onSubmit={noSubmit}>
        <FormControl>
          <FormLabel>{questionText(question)}</FormLabel>
          {hasNames ? (
            <Select
              ref={field}
              value={selected}
              onChange={(e) => setChosen(e.target.value)}
              onKeyDown={onEnter(send)}
            >
              {names.map((name) => (
                <option key={name} value={name}>
                  {name}
                </option>
              ))}
            </Select>
          ) : (
            <Input ref={field} value={typed} onChange={(e) => setTyped(e.target.value)} onKeyDown={onEnter(send)} autoComplete="off" />
          )}
        </FormControl>
      </form>
    </ModalFrame>
  );
}

/**
 * Coordinates: answered at once by a move planned on the map, else asked with two fields.
 * Hooks run in the same order either way; only the drawing differs.
 */
export function CoordinatesDialog({ question }: { question: unknown }) {
  const { planned, x, setX, y, setY, field, send, cancelAndClose } = useCoordinatesAnswer();
  if (planned) return null;
  return (
    <ModalFrame isOpen onClose={cancelAndClose} onSave={send} saveText="Ok" closeOnOverlayClick={false} isCentered initialFocusRef={field} contentProps={{ 'aria-label': questionText(question) }}>
      <Text mb={3}>{questionText(question)}</Text>
      <form onSubmit={noSubmit}>
        <FormControl mb={3}>
          <FormLabel>X</FormLabel>
          <Input ref={field} value={x} onChange={(e) => setX(e.target.value)} onKeyDown={onEnter(send)} inputMode="numeric" autoComplete="off" />
        </FormControl>
        <FormControl>
          <FormLabel>Y</FormLabel>
          <Input value={y} onChange={(e) => setY(e.target.value)} onKeyDown={onEnter(send)} inputMode="numeric" autoComplete="off" />
        </FormControl>
      </form>
    </ModalFrame>
  );
}
